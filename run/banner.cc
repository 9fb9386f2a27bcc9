// The package banner printed by the dispatcher's initialization: a framed
// block with the name QUORIX in five rows of block letters and the version.
#include "io/io.h"
#include "run/run.h"

namespace quorix {
namespace {

constexpr const char* rule_open = "(//1X,15(5H=====)    )";
constexpr const char* rule_close = "(1X,15(5H=====)/   )";
constexpr const char* framed = "(1X,1H=,                  A48,25X,    1H=)";

// Q U O R I X, five characters wide (I three), one blank apart: 33 columns.
constexpr const char* block_letters[5] = {
    " ***  *   *  ***  ****  *** *   *",
    "*   * *   * *   * *   *  *   * * ",
    "* * * *   * *   * ****   *    *  ",
    "*  *  *   * *   * *  *   *   * * ",
    " ** *  ***   ***  *   * *** *   *",
};

}  // namespace

void print_banner(int32_t unit) {
  io::write(unit, rule_open);
  io::write(unit, framed, "   ");
  for (const char* row : block_letters) io::write(unit, framed, row);
  io::write(unit, framed, "   ");
  io::write(unit, framed, "*********************************");
  io::write(unit, framed, "*   QUORIX version 4.04         *");
  io::write(unit, framed, "*********************************");
  io::write(unit, rule_close);
}

}  // namespace quorix
