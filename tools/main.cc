// The quorix program: small-angle Bhabha events and their cross-sections
// from the package's generators.  main() only picks the command.
#include <cstdio>
#include <string_view>
#include <vector>

#include "tools/compare.h"
#include "tools/run_command.h"
#include "tools/merge_card.h"

int main(int argc, char** argv) {
  // Batch logs get every line as it is printed, not a buffer's worth when
  // the job ends or is killed.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const std::string_view command = args.empty() ? "" : args[0];
  const std::vector<std::string_view> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (command == "merge") return quorix::tools::merge_command(rest);
  if (command == "compare") return quorix::tools::compare_main(rest);
  if (command == "card") return quorix::tools::card_main(rest);
  return quorix::tools::run_main(args);
}
