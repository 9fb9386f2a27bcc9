// Reading the command file for the quorix program.  Statements are split
// as run control splits them: blanks removed from columns 1..100, ";"
// between statements (searched from a statement's second character on), the
// name before an "=" in positions 2..14, upper case; only a record's first
// recognized statement sets a value.
#include "tools/command_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/io.h"
#include "run/run.h"

namespace quorix::tools {
namespace {

// A command file is a few lines; anything past this is not one.
constexpr size_t largest_command_file = 1 << 20;
constexpr size_t name_width = 13;
constexpr std::array<std::string_view, 7> keywords = {"RUNNUMBER", "EVENTS", "EVENTSTOPRINT",
                                                      "ENERGY",    "THETAMIN", "THETAMAX",
                                                      "IRCUT"};

// Control characters of a file shown as "?", so that a message stays one
// readable line.
std::string shown(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

refusal check_command_records(const std::string& path, const std::vector<std::string>& records,
                              bool unknown_names_allowed) {
  for (size_t i = 0; i < records.size(); ++i)
    if (const std::string wrong = statement_problem(records[i], unknown_names_allowed); !wrong.empty())
      return {file_error, path + ":" + std::to_string(i + 1) + ": " + wrong};
  return {};
}

refusal read_command_file(const std::string& path, std::vector<std::string>& records) {
  // Only a regular file is read: a FIFO or a device would block the open or
  // never end.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
    return {file_error, "cannot read the command file " + path + ": not a regular file"};
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr)
    return {file_error, "cannot read the command file " + path + ": " + std::strerror(errno)};
  records.clear();
  std::string record;
  size_t bytes = 0;
  errno = 0;
  for (int c; (c = std::getc(file)) != EOF;) {
    if (++bytes > largest_command_file) {
      std::fclose(file);
      return {file_error, "the command file " + path + " is larger than 1 MB"};
    }
    if (c == '\n') {
      records.push_back(record);
      record.clear();
    } else if (record.size() < static_cast<size_t>(command_record_width)) {
      record.push_back(static_cast<char>(c));
    }
  }
  if (!record.empty()) records.push_back(record);
  const int error = errno;
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return {file_error, "cannot read the command file " + path + ": " + std::strerror(error)};
  return {};
}

namespace {

// A value run control's (F15) read takes whole: a sign, digits with at most
// one point, an exponent (E or D) with its digits; or nothing (0).  "91,187"
// or "10.0GeV" would be read only in part.
bool whole_number(std::string_view v) {
  size_t i = 0;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < v.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(v[i]))) ++digits;
    else if (v[i] == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return v.empty();
  if (i < v.size() && (v[i] == 'E' || v[i] == 'e' || v[i] == 'D' || v[i] == 'd')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    size_t exponent = 0;
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i) ++exponent;
    if (exponent == 0) return false;
  }
  return i == v.size();
}

// The value run control would read: at most 10 characters.
constexpr size_t value_width = 10;

}  // namespace

std::string statement_problem(const std::string& record, bool unknown_names_allowed) {
  const int32_t last = lenocc(record);
  if (icfind("/", record, 1, last) <= last) return "";
  std::string_view line(record);
  line = line.substr(0, std::min(line.find('\r'), line.size()));
  std::string text;
  for (size_t c = 0; c < std::min<size_t>(line.size(), command_parsed_columns); ++c)
    if (line[c] != ' ') text += line[c];
  for (size_t k = 0; k < text.size();) {
    const size_t semicolon = std::min(text.find(';', k + 1), text.size());
    const std::string statement = text.substr(k, semicolon - k);
    k = semicolon + 1;
    const size_t equals = statement.find('=', 1);
    const bool has_equals = equals != std::string::npos && equals <= name_width;
    std::string name = statement.substr(0, has_equals ? equals : std::min(statement.size(), name_width));
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (std::find(keywords.begin(), keywords.end(), name) == keywords.end()) {
      if (unknown_names_allowed) continue;
      return shown(statement) + ": " + shown(name) +
             " is not a setting (RUNNUMBER, EVENTS, EVENTSTOPRINT, ENERGY, THETAMIN, THETAMAX, IRCUT)";
    }
    const size_t value_at = has_equals ? equals + 1 : statement.find('=', name_width);
    const std::string value = value_at == std::string::npos || value_at > statement.size() ? ""
                              : statement.substr(value_at + (has_equals ? 0 : 1));
    if (value.size() > value_width)
      return shown(statement) + ": the value has more than 10 characters, which the reader does not take";
    if (!whole_number(value))
      return shown(statement) + ": " + shown(value) + " is not a number the reader takes whole";
    return "";  // the rest of the record is not read
  }
  return "";
}

std::vector<std::string> untaken_statements(const std::string& record) {
  std::vector<std::string> untaken;
  const int32_t last = lenocc(record);
  if (icfind("/", record, 1, last) <= last) return untaken;
  std::string_view line(record);
  line = line.substr(0, std::min(line.find('\r'), line.size()));
  std::string text;
  for (size_t c = 0; c < std::min<size_t>(line.size(), command_parsed_columns); ++c)
    if (line[c] != ' ') text += line[c];
  bool taken = false;
  for (size_t k = 0; k < text.size();) {
    const size_t semicolon = std::min(text.find(';', k + 1), text.size());
    const std::string statement = text.substr(k, semicolon - k);
    k = semicolon + 1;
    const size_t equals = statement.find('=', 1);
    std::string name = statement.substr(0, equals != std::string::npos && equals <= name_width
                                                ? equals
                                                : std::min(statement.size(), name_width));
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool known = std::find(keywords.begin(), keywords.end(), name) != keywords.end();
    if (taken)
      untaken.push_back(shown(statement) + ": only the first setting of a line is read");
    else if (!known)
      untaken.push_back(shown(statement) +
                        ": not a setting (RUNNUMBER, EVENTS, EVENTSTOPRINT, ENERGY, THETAMIN, "
                        "THETAMAX, IRCUT)");
    else
      taken = true;
  }
  return untaken;
}

void apply_command_records(const std::string& path, const std::vector<std::string>& records) {
  std::vector<std::string> notes;
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& record = records[i];
    const int32_t last = lenocc(record);
    if (icfind("/", record, 1, last) > last) quorixcommands(record);
    for (const std::string& why : untaken_statements(record))
      notes.push_back("quorix: " + path + ":" + std::to_string(i + 1) + ": " + why + "\n");
  }
  io::flush();
  for (const std::string& note : notes) std::fputs(note.c_str(), stderr);
}

}  // namespace quorix::tools
