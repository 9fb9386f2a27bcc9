// The readers' shared checks of JSON text.
#include "tools/json_text.h"

namespace quorix::tools {

// Bounds the nesting of JSON text in one pass without recursion, and makes foreign text printable;
// parser_message sends its result through printable too.
bool nesting_within_limit(std::string_view text, int most_depth, size_t& at) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // The byte after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      if (++depth > most_depth) {
        at = i + 1;
        return false;
      }
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

std::string printable(std::string text) {
  constexpr size_t most = 160;
  // A text of 200 bytes becomes 163: the first 160 and three dots.
  if (text.size() > most) text = text.substr(0, most) + "...";
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  return text;
}

std::string parser_message(const std::string& message) {
  const size_t colon = message.find(": ");
  return printable(colon == std::string::npos ? message : message.substr(colon + 2));
}

}  // namespace quorix::tools
