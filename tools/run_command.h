// The commands of the quorix program, each an entry that takes the
// arguments after the command's name and returns the exit status.
#pragma once

#include <string_view>
#include <vector>

namespace quorix::tools {

// quorix [run options]: one generator run.
int run_main(const std::vector<std::string_view>& args);
// quorix card --print [run options]: the run the card and options make, as
// a card, without running it.
int card_main(const std::vector<std::string_view>& args);

}  // namespace quorix::tools
