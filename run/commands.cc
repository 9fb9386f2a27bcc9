// The command file quorix.cmd: records of "NAME=value" statements separated
// by ";", blanks ignored, names case-insensitive; the first recognized
// statement of a record sets one field of EVENTCONTROL from a (F15) read.
#include <algorithm>
#include <array>
#include <cmath>

#include "io/io.h"
#include "run/run.h"

namespace quorix {
namespace {

constexpr int32_t command_unit = 74;
constexpr const char* command_file = "quorix.cmd";
constexpr const char* record_layout = "(a)";
constexpr const char* value_layout = "(F15)";
constexpr int32_t output_unit = 6;

// Names are compared as 13-character blank-padded cells; values are read
// from a 10-character field.
constexpr int32_t name_width = 13;
constexpr int32_t value_width = 10;

// The keywords, in the order of their index 1..7.
constexpr std::array<std::string_view, 7> keywords = {
    "RUNNUMBER    ", "EVENTS       ", "EVENTSTOPRINT", "ENERGY       ",
    "THETAMIN     ", "THETAMAX     ", "IRCUT        "};
constexpr int32_t last_integer_keyword = 3;  // 1..3 integers, 4..7 reals

// Letter k (1..26) becomes letter k + 26.
constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

char upper_case(char c) {
  const size_t k = alphabet.find(c);
  return k < 26 ? alphabet[k + 26] : c;
}

// The name with its trailing blanks dropped, for messages.
std::string_view trimmed(std::string_view name) {
  return name.substr(0, static_cast<size_t>(lenocc(name)));
}

// Text of the command file as messages show it: control characters (NUL,
// CR, escape sequences, ...) become "?", so that the message stays one
// readable line and nothing of the file acts on the user's terminal.
using shown_text = std::array<char, command_parsed_columns>;
std::string_view shown(std::string_view text, shown_text& buffer) {
  const size_t n = std::min(text.size(), buffer.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    buffer[i] = (c < 0x20 || c == 0x7f) ? '?' : text[i];
  }
  return std::string_view(buffer.data(), n);
}

// A statement whose value cannot be used: named, shown, nothing stored.
void refuse(std::string_view name, const char* reason, std::string_view value) {
  shown_text buffer;
  io::write(output_unit, "(1X,A,A,A,A,A)", "+++ quorix.cmd: ", trimmed(name), " not set, ", reason,
            shown(value, buffer));
}

// Stores the value read for keyword index (1..7) and reports it.
void store(int32_t index, std::string_view name, float value, std::string_view text) {
  if (index <= last_integer_keyword) {
    // Truncation toward zero is defined only inside the 32-bit range.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) {
      refuse(name, "value out of range: ", text);
      return;
    }
    const int32_t stored = static_cast<int32_t>(value);
    int32_t* fields[] = {&EVENTCONTROL.RUNNUMBER, &EVENTCONTROL.EVENTS,
                         &EVENTCONTROL.EVENTSTOPRINT};
    *fields[index - 1] = stored;
    io::write_list(output_unit, "Set ", name, " to ", stored);
    return;
  }
  // An exponent beyond the 32-bit range reads as infinity; such a value is
  // not kept.
  if (!std::isfinite(value)) {
    refuse(name, "value out of range: ", text);
    return;
  }
  double* fields[] = {&EVENTCONTROL.ENERGY, &EVENTCONTROL.THETAMIN, &EVENTCONTROL.THETAMAX,
                      &EVENTCONTROL.IRCUT};
  *fields[index - last_integer_keyword - 1] = static_cast<double>(value);
  io::write_list(output_unit, "Set ", name, " to ", value);
}

}  // namespace

int32_t lenocc(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : static_cast<int32_t>(last + 1);
}

int32_t icfind(std::string_view ch, std::string_view text, int32_t jl, int32_t jr) {
  // jr + 1 without overflowing at the top of the integer range.
  const int32_t none = jr < INT32_MAX ? jr + 1 : INT32_MAX;
  int32_t found = 0;
  if (!ch.empty() && jl <= jr) {
    const int64_t first = std::max<int64_t>(jl, 1);
    const int64_t last = std::min<int64_t>(jr, static_cast<int64_t>(text.size()));
    for (int64_t j = first; j <= last; ++j) {
      if (text[static_cast<size_t>(j - 1)] == ch[0]) {
        found = static_cast<int32_t>(j);
        break;
      }
    }
  }
  SLATE.WORD[3] = found;
  return found != 0 ? found : none;
}

void quorixcommands(std::string_view line) {
  // A carriage return ends the record (files with CRLF line ends).
  line = line.substr(0, std::min(line.find('\r'), line.size()));
  // Columns 1..100 with every blank removed.
  std::array<char, command_parsed_columns> squeezed;
  int32_t n = 0;
  const size_t columns = std::min(line.size(), squeezed.size());
  for (size_t c = 0; c < columns; ++c)
    if (line[c] != ' ') squeezed[static_cast<size_t>(n++)] = line[c];
  const std::string_view text(squeezed.data(), static_cast<size_t>(n));

  int32_t k = 1;
  while (k <= n) {
    // A ";" in the statement's first position does not end it.
    const int32_t semicolon = icfind(";", text, k + 1, n);
    const std::string_view statement =
        text.substr(static_cast<size_t>(k - 1), static_cast<size_t>(semicolon - k));

    // The name ends before an "=" at positions 2..14, else it is the first
    // 13 characters.
    const int32_t equals = icfind("=", statement, 2, name_width + 1);
    const bool has_equals = equals <= name_width + 1;
    const std::string_view raw_name =
        statement.substr(0, has_equals ? static_cast<size_t>(equals - 1) : name_width);
    std::array<char, name_width> name_cell;
    name_cell.fill(' ');
    std::transform(raw_name.begin(), raw_name.end(), name_cell.begin(), upper_case);
    const std::string_view name(name_cell.data(), name_cell.size());

    const auto match = std::find(keywords.begin(), keywords.end(), name);
    if (match == keywords.end()) {
      shown_text buffer;
      io::write_list(output_unit, "+++ quorix.cmd: Do not recognize variable", shown(name, buffer));
      k = semicolon + 1;
      continue;
    }
    const int32_t index = static_cast<int32_t>(match - keywords.begin()) + 1;

    // The value follows the statement's "=" (beyond position 14 when the name
    // took the first 13 characters); without one it is empty.
    const size_t value_start = has_equals ? static_cast<size_t>(equals) : statement.find('=');
    const std::string_view value = value_start == std::string_view::npos
                                       ? std::string_view()
                                       : statement.substr(value_start + (has_equals ? 0 : 1));
    if (value.size() > static_cast<size_t>(value_width)) {
      refuse(name, "value longer than 10 characters: ", value);
      return;
    }
    std::array<char, value_width> field;
    field.fill(' ');
    std::copy(value.begin(), value.end(), field.end() - static_cast<ptrdiff_t>(value.size()));
    float number = 0.0f;
    int status;
    {
      auto read = io::reader::from_text(std::string_view(field.data(), field.size()), value_layout);
      read >> number;
      status = read.finish();
    }
    if (status != 0) {
      refuse(name, "value is not a number: ", value);
      return;
    }
    store(index, name, number, value);
    return;
  }
}

bool quorix_read_cmd() {
  if (io::open(command_unit, command_file, "OLD") != 0) {
    io::write_list(output_unit, "+++ quorix_read_cmd: could not open quorix.cmd ! ++");
    return false;
  }
  std::array<char, command_record_width> record;
  for (;;) {
    // The run-time reports end of file on a last record without its end of
    // line but leaves its characters in the field: that record still counts.
    record.fill(' ');
    int status;
    {
      auto read = io::reader::from_unit(command_unit, record_layout);
      read >> std::span<char>(record);
      status = read.finish();
    }
    if (status > 0) {
      // A record the run-time cannot read: the file is not read to its end.
      io::close(command_unit);
      return false;
    }
    const std::string_view text(record.data(), record.size());
    const int32_t last = lenocc(text);
    if (status < 0 && last == 0) break;
    // A "/" anywhere in the non-blank part makes the record a comment.
    if (icfind("/", text, 1, last) > last) quorixcommands(text);
    if (status < 0) break;
  }
  io::close(command_unit);
  return true;
}

}  // namespace quorix
