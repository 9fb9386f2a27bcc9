// quorix merge: the summaries named on the command line, or those of a
// card's batch (--card FILE).
#pragma once

#include <string_view>
#include <vector>

namespace quorix::tools {

int merge_command(const std::vector<std::string_view>& args);

}  // namespace quorix::tools
