// Run cards from files: TOML, or a summary (JSON, read with nlohmann-json)
// whose run record is taken as the card.  Input nested deeper than any card
// or summary is refused before a parser recurses into it.
#include <sys/stat.h>

#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include "tools/card.h"
#include "tools/card_keys.h"

namespace quorix::tools {
namespace {

// A card is a few dozen lines; anything larger is not one.
constexpr size_t largest_card = 1 << 20;
constexpr int deepest_nesting = 64;

// The deepest nesting of brackets and braces outside strings: a summary or
// card nested deeper than any real one is refused before a parser recurses.
int nesting(const std::string& text) {
  int depth = 0, deepest = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// A summary's run record as a TOML table, to be read as a card.
void to_toml(const nlohmann::json& value, toml::table& out);
std::unique_ptr<toml::node> toml_value(const nlohmann::json& value) {
  if (value.is_object()) {
    auto t = std::make_unique<toml::table>();
    to_toml(value, *t);
    return t;
  }
  if (value.is_array()) {
    auto a = std::make_unique<toml::array>();
    for (const auto& item : value)
      if (auto v = toml_value(item)) a->push_back(std::move(*v));
    return a;
  }
  if (value.is_boolean()) return std::make_unique<toml::value<bool>>(value.get<bool>());
  if (value.is_number_integer() && !value.is_number_unsigned())
    return std::make_unique<toml::value<int64_t>>(value.get<int64_t>());
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT64_MAX))
      return std::make_unique<toml::value<int64_t>>(static_cast<int64_t>(u));
    return std::make_unique<toml::value<double>>(static_cast<double>(u));
  }
  if (value.is_number_float()) return std::make_unique<toml::value<double>>(value.get<double>());
  if (value.is_string()) return std::make_unique<toml::value<std::string>>(value.get<std::string>());
  return nullptr;  // null: the key is not given
}
void to_toml(const nlohmann::json& value, toml::table& out) {
  for (const auto& [key, item] : value.items())
    if (auto v = toml_value(item)) out.insert(key, std::move(*v));
}

// A message made one readable line: line ends become "; ", other control
// characters of the file "?", so that nothing of it acts on a terminal.
card_result one_line(card_result r) {
  std::string line;
  for (const char c : r.error) {
    if (c == '\n') {
      if (!line.empty() && line.back() != ' ') line += "; ";
    } else {
      line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
  r.error = line;
  return r;
}

card_result read_text(const std::string& text, const std::string& path);

}  // namespace

card_result read_card_text(const std::string& text, const std::string& path) {
  return one_line(read_text(text, path));
}

namespace {

card_result read_text(const std::string& text, const std::string& path) {
  card_result failed;
  failed.status = usage_error;
  if (nesting(text) > deepest_nesting) {
    failed.error = path + ": nested deeper than " + std::to_string(deepest_nesting) + " levels";
    return failed;
  }
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') {
    // A summary: its run record is the card.
    const nlohmann::json summary = nlohmann::json::parse(text, nullptr, false);
    if (summary.is_discarded() || !summary.is_object()) {
      failed.error = path + ": not a run card (TOML) nor a summary (JSON)";
      return failed;
    }
    const auto run = summary.find("run");
    if (run == summary.end() || !run->is_object()) {
      failed.error = path + ": a summary without a run record (written before records were kept)";
      return failed;
    }
    toml::table card;
    to_toml(*run, card);
    return read_card_table(card, path + ": run");
  }
  try {
    const toml::table card = toml::parse(text, std::string_view(path));
    return read_card_table(card, path);
  } catch (const toml::parse_error& e) {
    failed.error = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return failed;
  }
}

}  // namespace

card_result read_card(const std::string& path) {
  card_result failed;
  failed.status = file_error;
  // Only a regular file is read: a FIFO or a device would block or never end.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    failed.error = "cannot read the run card " + path + ": not a regular file";
    return failed;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    failed.error = "cannot read the run card " + path;
    return failed;
  }
  std::string text;
  char buffer[4096];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(file.gcount()));
    if (text.size() > largest_card) {
      failed.error = "the run card " + path + " is larger than 1 MB";
      return failed;
    }
  }
  return read_card_text(text, path);
}

}  // namespace quorix::tools
