// The package banner printed by the dispatcher's initialization: a framed
// block with the name QUORIX in five rows of block letters and the version.
#include "io/io.h"
#include "run/run.h"

namespace quorix {
namespace {

// Q U O R I X, five characters wide (I three), one blank apart: 33 columns.
// clang-format off
constexpr const char* block_letters[5] = {
    " ***  *   *  ***  ****  *** *   *",
    "*   * *   * *   * *   *  *   * * ",
    "* * * *   * *   * ****   *    *  ",
    "*  *  *   * *   * *  *   *   * * ",
    " ** *  ***   ***  *   * *** *   *",
};
// clang-format on

}  // namespace

void print_banner(int32_t unit) {
  const io::boxed_table table(unit, io::frame::equals);
  table.open();
  table.text("   ");
  for (const char* row : block_letters) table.text(row);
  table.text("   ");
  table.text("*********************************");
  table.text("*   QUORIX version 4.04         *");
  table.text("*********************************");
  table.close();
}

}  // namespace quorix
