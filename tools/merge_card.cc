// quorix merge --card FILE: the jobs of a batch array merged as the card
// names them, its summaries' names for tasks 1..tasks, the merged summary
// and histograms where the card puts them; tasks that left no summary are
// listed, with how to run them again, before anything is merged.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/io.h"
#include "tools/card.h"
#include "tools/merge_card.h"
#include "tools/run_plan.h"
#include "tools/summary.h"

namespace quorix::tools {
namespace {

// Ends the whole program with the given exit status, so callers need no return after it. std::exit
// runs the atexit handlers but destroys none of the callers' local objects.
[[noreturn]] void merge_fail(int status, const std::string& message) {
  io::flush();
  std::fprintf(stderr, "quorix merge: %s\n", message.c_str());
  std::exit(status);
}

}  // namespace

int merge_command(const std::vector<std::string_view>& args) {
  std::string card_file;
  bool incomplete = false;
  // Counts the words this scan understands: two for --card FILE, one for --card=FILE or
  // --incomplete. For --card run.toml --incomplete that is 3 of 3; an extra out.json makes 4
  // against 3 and is refused below.
  size_t words_of_card = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--card" && i + 1 < args.size()) card_file = args[i + 1], words_of_card += 2;
    if (args[i].starts_with("--card=")) card_file = args[i].substr(7), ++words_of_card;
    if (args[i] == "--incomplete") incomplete = true, ++words_of_card;
  }
  if (card_file.empty()) return merge_main(args);
  if (args.size() != words_of_card)
    merge_fail(usage_error, "--card FILE names the jobs and the output: give nothing else but --incomplete");
  const card_result card = read_card(card_file);
  if (card.status != 0) merge_fail(card.status, card.error);
  std::vector<std::string> jobs;
  std::string merged, merged_histograms, merged_distributions, merged_yoda, why;
  if (!batch_files(card.request, jobs, merged, merged_histograms, merged_distributions, merged_yoda, why))
    merge_fail(usage_error, card_file + ": " + why);
  std::string missing_tasks, missing_files;
  int missing = 0;
  // Goes through all jobs before stopping, so that one message names every absent file. Index t is
  // task t + 1: with tasks 2 and 4 of 4 absent the list becomes 2,4. F_OK asks only whether the
  // name exists, not whether it can be read.
  for (size_t t = 0; t < jobs.size(); ++t)
    if (::access(jobs[t].c_str(), F_OK) != 0) {
      missing_tasks += (missing == 0 ? "" : ",") + std::to_string(t + 1);
      missing_files += (missing == 0 ? "" : ", ") + jobs[t];
      ++missing;
    }
  if (missing > 0)
    merge_fail(file_error, std::to_string(missing) + " of " + std::to_string(jobs.size()) +
                               " tasks left no summary (" + missing_files + "): run them again, e.g. sbatch --array=" +
                               missing_tasks + " quorix_array.sbatch");
  // Builds the command line of a merge without a card, e.g. OUT J1 J2 J3 --jobs 3.
  std::vector<std::string> words = {merged};
  words.insert(words.end(), jobs.begin(), jobs.end());
  words.push_back("--jobs");
  words.push_back(std::to_string(jobs.size()));
  if (incomplete) words.push_back("--incomplete");
  // An empty name means that output is not wanted, and its option is left out.
  for (const auto& [option, file] : {std::pair{"--histograms", &merged_histograms},
                                     std::pair{"--distributions", &merged_distributions},
                                     std::pair{"--yoda", &merged_yoda}})
    if (!file->empty()) {
      words.push_back(option);
      words.push_back(*file);
    }
  // The views point into words, which must stay alive and unchanged until merge_main returns.
  return merge_main(std::vector<std::string_view>(words.begin(), words.end()));
}

}  // namespace quorix::tools
