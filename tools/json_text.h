// Checks shared by the readers of the program's JSON files (summaries,
// distributions): the nesting bounded before the parser sees the text, and
// the outside text and the parser's messages made fit for one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorix::tools {

// The depth of brackets outside strings; false with the byte (from 1) of
// the first bracket past most_depth, so that neither the parser nor the
// document's destructor sees deeper nesting.
bool nesting_within_limit(std::string_view text, int most_depth, size_t& at);
// Outside text fit for a one-line message: non-printing bytes replaced,
// its length bounded.
std::string printable(std::string text);
// The parser's message without the library's prefix and position.
std::string parser_message(const std::string& message);

}  // namespace quorix::tools
