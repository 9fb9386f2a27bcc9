// The run card of the quorix program: one TOML file that holds a whole run
// (generator, settings in double precision, events, seed, selections, the
// generated range, outputs and batch tasks), read with toml++.  The same
// keys make the "run" record of a summary, so that a summary replays its
// run, and `quorix card --print` writes them as a card.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tools/run_request.h"

namespace quorix::tools {

// The request a card makes, or the exit status and one line naming the
// file, the line and the key that is wrong.  A file whose text starts with
// "{" is taken as a summary: its "run" record is read as the card.
struct card_result {
  run_request request;
  int status = 0;
  std::string error;
};
card_result read_card(const std::string& path);
// The same from text (path only names it in messages).
card_result read_card_text(const std::string& text, const std::string& path);

// A request with every value resolved, as card text and as the summary's
// run record (the same keys and values).
std::string card_text(const run_request& resolved);
nlohmann::ordered_json run_record(const run_request& resolved);

}  // namespace quorix::tools
