// The run card's keys read from a parsed TOML table: each checked for its
// type and range, the first wrong one named with its file, line and key.
#pragma once

#include <string>

#include <toml++/toml.h>

#include "tools/card.h"

namespace quorix::tools {

card_result read_card_table(const toml::table& card, const std::string& path);

}  // namespace quorix::tools
