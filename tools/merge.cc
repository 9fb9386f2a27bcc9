// quorix merge: jobs of one run made with different seeds added up into one
// summary and one histogram store.  Jobs combine by their attempts:
// sigma = sum(n_i sigma_i) / sum(n_i), delta = sqrt(sum((n_i delta_i)**2)) /
// sum(n_i), since each job's cross-section is its mean weight over n_i
// attempts times one crude cross-section; the sums of weights and of their
// squares add.  A selection's theory spread combines so, model by model.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "hist/hist.h"
#include "io/io.h"
#include "quorix_version.h"
#include "tools/exit_status.h"
#include "tools/output_guard.h"
#include "tools/summary.h"

namespace quorix::tools {
namespace {

using nlohmann::ordered_json;

// ---- the command

[[noreturn]] void merge_fail(int status, const std::string& message) {
  // Held output goes out before the message, so the two keep their order. std::exit() then ends
  // the program without unwinding the stack: locals of merge_main(), the output guard among them,
  // are not destroyed on a failure.
  io::flush();
  std::fprintf(stderr, "quorix merge: %s\n", message.c_str());
  std::exit(status);
}

// One unit serves every store in turn, the jobs' for reading and then the merged one for writing,
// so each use has to end with grend() before the next open().
constexpr int32_t histogram_unit = 21;
// The histogram store keeps file names of at most this many characters.
constexpr size_t longest_store_name = 255;
constexpr const char* merge_usage =
    "usage: quorix merge OUT.json JOB.json... [--histograms FILE] [--distributions FILE] [--yoda FILE] "
    "[--jobs N] [--incomplete]";

// A job's histogram file, named relative to the directory of its summary.
std::string beside(const std::string& summary, const std::string& file) {
  // An empty name stays empty, which the callers read as "no histogram file". With the summary
  // "runs/j1.json" the file "j1.hist" becomes "runs/j1.hist"; with a summary in the current
  // directory, without a slash, the name is kept as it is.
  if (file.empty() || file[0] == '/') return file;
  const size_t slash = summary.find_last_of('/');
  return slash == std::string::npos ? file : summary.substr(0, slash + 1) + file;
}

// The run record without the members that belong to one job: its seed, its
// task and its output files.
ordered_json shared_part(ordered_json run) {
  // The record is taken by value, so the caller's copy keeps these members. Erasing a key that is
  // absent does nothing, but the record itself has to be an object: erase by key throws on a null
  // or any other type, hence the null tests before each call.
  run.erase("seed");
  run.erase("output");
  // The other members of "batch" stay, so jobs that differ in one of them are still refused.
  if (const auto batch = run.find("batch"); batch != run.end() && batch->is_object())
    batch->erase("task");
  return run;
}

// The first member where two records differ: its path and the two values
// (null pointers where a record has no such member).
struct difference {
  // Members joined by dots from the name the caller starts with, as in "run.batch.task".
  std::string path;
  const ordered_json *a = nullptr, *b = nullptr;
};
// Walks two objects together, a's members first and then those that b has alone, so the order of
// members in the walked objects does not matter. Starting from "run", {"x":{"y":1}} against
// {"x":{"y":2}} gives "run.x.y" with 1 and 2. The pointers left in d lead into a and b, which must
// outlive its use; d is untouched when the result is false.
bool first_difference(const ordered_json& a, const ordered_json& b, const std::string& path,
                      difference& d) {
  if (a.is_object() && b.is_object()) {
    for (const auto& [key, value] : a.items()) {
      const auto other = b.find(key);
      if (other == b.end()) {
        d = {path + "." + key, &value, nullptr};
        return true;
      }
      if (first_difference(value, *other, path + "." + key, d)) return true;
    }
    for (const auto& [key, value] : b.items())
      if (!a.contains(key)) {
        d = {path + "." + key, nullptr, &value};
        return true;
      }
    return false;
  }
  // Reached by numbers, strings, arrays, null, or an object against something else. Arrays are
  // compared whole, so a differing element is reported under the path of its array, without an
  // index.
  if (a == b) return false;
  d = {path, &a, &b};
  return true;
}

// A record's value as short text for a message, "nothing" when absent.
std::string shown(const ordered_json* v) {
  if (v == nullptr) return "nothing";
  // One line without indentation. Invalid UTF-8 would make dump() throw by default, and the merge
  // would end on that instead of its own message; here it is replaced.
  std::string text = v->dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  // Counted in bytes, so the cut may split a multi-byte character. That does no harm, because the
  // loop below turns each byte outside printable ASCII into '?' anyway.
  if (text.size() > 80) text = text.substr(0, 80) + "...";
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  return text;
}

// A run's beams for a message: their energies and crossing angle, exact.
std::string beams_text(const run_summary& s) {
  // The text is the same for every run without beams of its own, so two such runs agree here, and
  // their energy is compared separately as ENERGY. A run with beams against one without differs
  // even at equal energy.
  if (!s.beams) return "head-on beams of ENERGY/2";
  return "e- " + json_number(s.electron_beam) + " GeV and e+ " + json_number(s.positron_beam) +
         " GeV crossing at " + json_number(s.crossing_angle) + " rad";
}

bool add_count(int64_t& total, int64_t part) {
  // The builtin stores the wrapped sum in total even when it overflows, so after a false result
  // total must not be used; the callers end the merge there.
  return !__builtin_add_overflow(total, part, &total);
}

}  // namespace

// Works in stages: read the options, read and compare every job, count them against --jobs, add
// the sums, divide by the attempts, then write the files and print. Failures go through
// merge_fail() and do not return, so each stage can rely on what the earlier ones checked. It
// returns 0 on success.
int merge_main(const std::vector<std::string_view>& args) {
  std::vector<std::string> files;
  std::string histograms_out, distributions_out, yoda_out;
  int64_t expected_jobs = 0;  // 0: not given
  const auto jobs_option = [&](std::string_view text) {
    const char* end = text.data() + text.size();
    // from_chars() takes neither leading blanks nor a plus sign and reports a number too large for
    // 64 bits as an error. Stopping before the end of the text refuses "12x", which would
    // otherwise pass as 12.
    const auto [stop, error] = std::from_chars(text.data(), end, expected_jobs);
    if (text.empty() || error != std::errc() || stop != end || expected_jobs < 1)
      merge_fail(usage_error,
                 "--jobs: not a number of jobs (1 or more): '" + std::string(text) + "'");
  };
  // Interrupted jobs ("complete": false) are merged only when asked.
  bool take_incomplete = false;
  // Options may stand before, between or after the files, and a repeated option that takes a value
  // replaces the earlier one. The files keep their order, which matters: the first is the output.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--histograms") {
      if (i + 1 >= args.size() || args[i + 1].empty())
        merge_fail(usage_error, "--histograms needs a file name");
      histograms_out = args[++i];
    } else if (args[i].starts_with("--histograms=")) {
      // 13 is the length of "--histograms=", as 7 is that of "--jobs=" below.
      histograms_out = args[i].substr(13);
      if (histograms_out.empty()) merge_fail(usage_error, "--histograms needs a file name");
    } else if (args[i] == "--distributions" || args[i] == "--yoda") {
      if (i + 1 >= args.size() || args[i + 1].empty())
        merge_fail(usage_error, std::string(args[i]) + " needs a file name");
      (args[i] == "--yoda" ? yoda_out : distributions_out) = args[i + 1];
      ++i;
    } else if (args[i] == "--jobs") {
      if (i + 1 >= args.size()) merge_fail(usage_error, "--jobs needs a number of jobs");
      jobs_option(args[++i]);
    } else if (args[i].starts_with("--jobs=")) {
      jobs_option(args[i].substr(7));
    } else if (args[i] == "--incomplete") {
      take_incomplete = true;
    } else if (args[i].starts_with("-")) {
      // Reached by whatever begins with a dash and matched nothing above, a lone "-" included. A
      // file whose name begins with a dash can be given as "./-name".
      merge_fail(usage_error, "unknown option " + std::string(args[i]) + " (" + merge_usage + ")");
    } else {
      files.emplace_back(args[i]);
    }
  }
  // The output and at least one job: a single job is accepted and goes through the same sums.
  if (files.size() < 2) merge_fail(usage_error, merge_usage);
  const std::string out = files[0];
  const std::vector<std::string> jobs(files.begin() + 1, files.end());
  if (histograms_out.size() > longest_store_name)
    merge_fail(file_error, "the name of the histogram file is longer than 255 characters");

  // Every job is read and compared before anything is written.
  // Every output is checked against every job and every job's histogram
  // file, and written under a temporary name renamed into place.
  output_guard guard;
  std::vector<run_summary> parts(jobs.size());
  std::vector<std::string> stores(jobs.size());  // each job's histogram file, as opened
  // Maps each seed to the first job that used it, so that a clash can name both files.
  std::map<int64_t, std::string> seed_of;
  size_t incomplete = 0;
  for (size_t j = 0; j < jobs.size(); ++j) {
    guard.input("the job " + jobs[j], jobs[j]);
    std::string why;
    if (!read_summary(jobs[j], parts[j], why))
      merge_fail(file_error, "cannot use the job " + jobs[j] + ": " + why);
    // A comparison with another selection adds up as a model of the spread
    // does: it joins the spread (slot 0) until the merged result is made.
    for (selection_result& r : parts[j].selections)
      if (r.against) {
        // Turned round before the comparison below, so both jobs are in the same form there. The
        // entry is the last of the spread and has slot 0, which is how the end of the merge
        // recognises it; an ordinary model in the last place must therefore have another slot.
        r.spread.push_back(*r.against);
        r.spread.back().slot = 0;
        r.against.reset();
      }
    if (!parts[j].complete) {
      if (!take_incomplete)
        merge_fail(file_error, "the job " + jobs[j] +
                                   " was interrupted before all its events (\"complete\": false): "
                                   "run it again, or give --incomplete to merge the events it made");
      ++incomplete;
    }
    // Each job is compared with the first only. Agreement with the first makes the later ones
    // agree with each other, and the first passes against itself.
    const run_summary& a = parts[0];
    const run_summary& b = parts[j];
    // Compares the texts that the message shows, so numbers have to be converted in full before
    // they come here; a rounded text could hide a difference.
    const auto differ = [&](const std::string& what, const std::string& x, const std::string& y) {
      if (x != y)
        merge_fail(file_error, "the jobs differ in " + what + ": " + jobs[0] + " has " + x + ", " +
                                   jobs[j] + " has " + y);
    };
    differ("generator", a.generator, b.generator);
    differ("KeyOpt", std::to_string(a.key_opt), std::to_string(b.key_opt));
    differ("KeyRad", std::to_string(a.key_rad), std::to_string(b.key_rad));
    differ("ENERGY", json_number(a.energy), json_number(b.energy));
    differ("THETAMIN", json_number(a.theta_min), json_number(b.theta_min));
    differ("THETAMAX", json_number(a.theta_max), json_number(b.theta_max));
    differ("IRCUT", json_number(a.ir_cut), json_number(b.ir_cut));
    differ("generated range",
           json_number(a.generation_theta_min) + ":" + json_number(a.generation_theta_max),
           json_number(b.generation_theta_min) + ":" + json_number(b.generation_theta_max));
    differ("their beams", beams_text(a), beams_text(b));
    for (size_t i = 0; i < std::max(a.selections.size(), b.selections.size()); ++i) {
      const auto described = [i](const run_summary& r) {
        return i < r.selections.size() ? selection_description(r.selections[i])
                                       : std::string("no selection");
      };
      // Has to come before the references below. When one job has fewer selections, its text is
      // "no selection" and the merge ends here, so indexing both lists with i stays in range.
      differ("their selections", described(a), described(b));
      const selection_result &x = a.selections[i], &y = b.selections[i];
      if (difference d; first_difference(x.cuts, y.cuts, "cuts", d))
        differ(d.path + " of the selection " + x.name, shown(d.a), shown(d.b));
      // The spread's models by position, each the same model in the same slot.
      for (size_t k = 0; k < std::max(x.spread.size(), y.spread.size()); ++k) {
        // A shorter spread reads as "no model" and is refused. Once this loop is through, both
        // spreads have the same length and order, on which the sums by position k further down
        // depend.
        const auto model = [k](const selection_result& r) {
          return k < r.spread.size()
                     ? r.spread[k].model + " (slot " + std::to_string(r.spread[k].slot) + ")"
                     : std::string("no model");
        };
        differ("model " + std::to_string(k + 1) + " of the theory spread of the selection " +
                   selection_description(x),
               model(x), model(y));
      }
    }
    // Old summaries carry no run record: they are compared by the above.
    if (!a.run.is_null() && !b.run.is_null()) {
      // Kept as named copies because the difference found points into them while the message is
      // made.
      const ordered_json x = shared_part(a.run), y = shared_part(b.run);
      if (difference d; first_difference(x, y, "run", d)) differ(d.path, shown(d.a), shown(d.b));
    }
    for (const int64_t seed : b.seeds) {
      // emplace() leaves an existing entry alone, so where->second is still the earlier job. A
      // merged summary brings the seeds of all its jobs: merging one made from seeds 1 and 2 with
      // a job of seed 2 is refused.
      const auto [where, fresh] = seed_of.emplace(seed, jobs[j]);
      if (!fresh)
        merge_fail(file_error, "the jobs " + where->second + " and " + jobs[j] +
                                   " share the seed " + std::to_string(seed) +
                                   ": their events are the same");
    }
    // A job's histogram file is an input even when the stores are not
    // merged: no output may be written over it.
    stores[j] = beside(jobs[j], b.histograms);
    if (!stores[j].empty()) guard.input("the histogram file of the job " + jobs[j], stores[j]);
    if (!histograms_out.empty()) {
      if (b.histograms.empty())
        merge_fail(file_error, "the job " + jobs[j] + " wrote no histogram file (--histograms)");
      // Tested now so that an unreadable store stops the merge before an output is begun, not
      // halfway through the adding.
      if (::access(stores[j].c_str(), R_OK) != 0)
        merge_fail(file_error,
                   "cannot read the histogram file " + stores[j] + " of the job " + jobs[j]);
      if (stores[j].size() > longest_store_name)
        merge_fail(file_error, "the name of the histogram file " + stores[j] +
                                   " is longer than 255 characters");
      const file_place store = place_of(stores[j]);
      // Job j against each earlier one covers every pair once. The same store read twice would
      // count its entries twice while looking like two jobs.
      for (size_t k = 0; k < j; ++k)
        if (same_place(store, place_of(stores[k])))
          merge_fail(file_error, "the jobs " + jobs[k] + " and " + jobs[j] +
                                     " name the same histogram file " + stores[j]);
    }
  }

  // --jobs: the run's jobs all there, by count (of seeds); by task number
  // too when every job's record has one (tasks 1 to N).
  // A merged summary given as a job counts as its jobs.
  int64_t given = 0;
  // A summary with 3 seeds and one with 1 count as 4 jobs, though only two files were given.
  for (const run_summary& p : parts) given += static_cast<int64_t>(p.seeds.size());
  if (expected_jobs != 0 && given > expected_jobs)
    merge_fail(file_error, "--jobs " + std::to_string(expected_jobs) + ", but " +
                               std::to_string(given) + " jobs are given");
  if (expected_jobs != 0 && given < expected_jobs) {
    std::set<int64_t> tasks;
    for (const run_summary& p : parts) {
      // The record is const, and operator[] on a const JSON object must not be given an absent
      // key, so each level is tested with contains() before it is entered.
      const ordered_json* task = nullptr;
      if (p.run.is_object() && p.run.contains("batch") && p.run["batch"].is_object() &&
          p.run["batch"].contains("task") && p.run["batch"]["task"].is_number_integer())
        task = &p.run["batch"]["task"];
      if (task != nullptr) tasks.insert(task->get<int64_t>());
    }
    std::string which;
    // The missing tasks can be named only if every file has a task number, no two share one, each
    // file stands for one seed and all numbers lie in 1 to N. Otherwise the text stays empty and
    // the message gives just the count.
    if (tasks.size() == parts.size() && static_cast<int64_t>(tasks.size()) == given &&
        std::all_of(tasks.begin(), tasks.end(),
                    [&](int64_t t) { return 1 <= t && t <= expected_jobs; })) {
      int64_t listed = 0;
      // With --jobs 5 and tasks 1 and 3 given, t = 2 opens the list with " (tasks 2", then 4 and 5
      // follow after commas, making " (tasks 2, 4, 5)". At most ten are listed; with twelve
      // missing the text ends in ", ...)".
      for (int64_t t = 1; t <= expected_jobs && listed < 10; ++t)
        if (tasks.count(t) == 0)
          which += (listed++ > 0                 ? ", "
                    : expected_jobs - given == 1 ? " (task "
                                                 : " (tasks ") +
                   std::to_string(t);
      which += expected_jobs - given > listed ? ", ...)" : ")";
    }
    merge_fail(file_error, "the run has " + std::to_string(expected_jobs) + " jobs (--jobs), " +
                               std::to_string(given) + " given: " +
                               std::to_string(expected_jobs - given) + " missing" + which);
  }

  // The copy brings the settings and selections the jobs were found to share. Whatever adds up is
  // set back to zero below, because the first job goes through the summing loop like the others
  // and would otherwise count twice.
  run_summary total = parts[0];
  total.complete = incomplete == 0;
  total.version = QUORIX_VERSION;
  total.seeds.clear();
  total.events = total.attempts = 0;
  total.sum_weights = total.sum_squared_weights = 0;
  double weighted_sum = 0, squared_errors = 0;
  // Each selection's sums add; its cross-section combines as the run's.
  std::vector<double> selection_sums(total.selections.size()),
      selection_squared_errors(total.selections.size());
  // The same for each model of a selection's theory spread: its
  // cross-section and difference to the main weight, with their errors.
  struct spread_sums {
    double cross_sections = 0, squared_errors = 0;
    double differences = 0, squared_difference_errors = 0;
  };
  // Indexed as total.selections[i].spread[k], including the comparison entry that stands last in
  // some spreads.
  std::vector<std::vector<spread_sums>> model_sums(total.selections.size());
  for (size_t i = 0; i < total.selections.size(); ++i) {
    selection_result& r = total.selections[i];
    r.events = 0;
    r.sum_weights = r.sum_squared_weights = 0;
    for (model_result& m : r.spread)
      m.sum_weights = m.sum_squared_weights = m.sum_squared_differences = 0;
    model_sums[i].resize(r.spread.size());
    // Replaced by a histogram of the same name, label and bins without contents.
    for (histogram& h : r.distributions) h = histogram(h.name(), h.label(), h.bins());
  }
  for (const run_summary& p : parts) {
    // The merged range covers the selections only if it did in every job, whereas one job with an
    // explicit range is enough to mark the whole as explicit.
    total.generation_range_covers = total.generation_range_covers && p.generation_range_covers;
    total.generation_range_explicit =
        total.generation_range_explicit || p.generation_range_explicit;
    // The weight of this job in all the averages below; a job without attempts adds nothing to
    // them.
    const double n = static_cast<double>(p.attempts);
    for (size_t i = 0; i < p.selections.size(); ++i) {
      const selection_result& part = p.selections[i];
      selection_result& sum = total.selections[i];
      if (!add_count(sum.events, part.events))
        merge_fail(file_error, "the events of the selection " + selection_description(sum) +
                                   " add up to more than 64 bits hold");
      sum.sum_weights += part.sum_weights;
      sum.sum_squared_weights += part.sum_squared_weights;
      // Distributions add bin by bin: the same histograms in the same bins.
      if (part.distributions.size() != sum.distributions.size())
        merge_fail(file_error, "the jobs differ in the distributions of the selection " +
                                   selection_description(sum));
      for (size_t k = 0; k < part.distributions.size(); ++k)
        if (std::string why; !sum.distributions[k].add(part.distributions[k], why))
          merge_fail(file_error, "the distributions of the selection " + selection_description(sum) +
                                     " do not add up: " + why);
      // The factor is the attempts of the whole job, not the events inside the selection, since
      // the selection's cross-section is also a mean over all attempts.
      selection_sums[i] += n * part.cross_section_nb;
      selection_squared_errors[i] += (n * part.error_nb) * (n * part.error_nb);
      for (size_t k = 0; k < part.spread.size(); ++k) {
        const model_result& m = part.spread[k];
        model_result& model = sum.spread[k];
        spread_sums& sums = model_sums[i][k];
        model.sum_weights += m.sum_weights;
        model.sum_squared_weights += m.sum_squared_weights;
        model.sum_squared_differences += m.sum_squared_differences;
        sums.cross_sections += n * m.cross_section_nb;
        sums.squared_errors += (n * m.error_nb) * (n * m.error_nb);
        // Signed, so differences of opposite sign in two jobs partly cancel, as they should in a
        // mean.
        sums.differences += n * m.difference_nb;
        // Each job's own error of the difference is combined, not the errors of the two
        // cross-sections: both come from the same events and are correlated, so adding those in
        // quadrature would give a wrong error.
        sums.squared_difference_errors += (n * m.difference_error_nb) * (n * m.difference_error_nb);
      }
    }
    // The merged summary keeps every seed, so it can be given as a job later and still be checked
    // for repeated seeds and counted by --jobs.
    total.seeds.insert(total.seeds.end(), p.seeds.begin(), p.seeds.end());
    if (!add_count(total.events, p.events))
      merge_fail(file_error, "the jobs' events add up to more than 64 bits hold");
    if (!add_count(total.attempts, p.attempts))
      merge_fail(file_error, "the jobs' attempts add up to more than 64 bits hold");
    total.sum_weights += p.sum_weights;
    total.sum_squared_weights += p.sum_squared_weights;
    weighted_sum += n * p.cross_section_nb;
    squared_errors += (n * p.error_nb) * (n * p.error_nb);
  }
  // Doubles do not wrap as the counts do: an overflow becomes infinite, and an infinity or NaN
  // from any job stays in the sum. One test after the loop therefore catches what happened at any
  // step, before a file is written.
  const auto finite = [](const std::string& what, double value) {
    if (!std::isfinite(value))
      merge_fail(file_error, "the jobs' " + what + " add up to a number that is not finite");
  };
  finite("sums of weights", total.sum_weights);
  finite("sums of squared weights", total.sum_squared_weights);
  finite("cross-sections", weighted_sum);
  finite("errors", squared_errors);
  for (size_t i = 0; i < total.selections.size(); ++i) {
    const std::string of = " of the selection " + selection_description(total.selections[i]);
    finite("sums of weights" + of, total.selections[i].sum_weights);
    finite("sums of squared weights" + of, total.selections[i].sum_squared_weights);
    finite("cross-sections" + of, selection_sums[i]);
    finite("errors" + of, selection_squared_errors[i]);
    for (size_t k = 0; k < total.selections[i].spread.size(); ++k) {
      const model_result& m = total.selections[i].spread[k];
      const spread_sums& sums = model_sums[i][k];
      const std::string in = " of the model " + m.model + of;
      finite("sums of weights" + in, m.sum_weights);
      finite("sums of squared weights" + in, m.sum_squared_weights);
      finite("sums of squared differences" + in, m.sum_squared_differences);
      finite("cross-sections" + in, sums.cross_sections);
      finite("errors" + in, sums.squared_errors);
      finite("differences" + in, sums.differences);
      finite("errors of the differences" + in, sums.squared_difference_errors);
    }
  }
  const double attempts = static_cast<double>(total.attempts);
  // Two jobs of 100 and 300 attempts with 2 +- 0.3 nb and 4 +- 0.1 nb give (200 + 1200) / 400 =
  // 3.5 nb and sqrt(30**2 + 30**2) / 400 = 0.106 nb. Without attempts the result is 0 instead of
  // the NaN of 0/0.
  total.cross_section_nb = attempts > 0 ? weighted_sum / attempts : 0.0;
  total.error_nb = attempts > 0 ? std::sqrt(squared_errors) / attempts : 0.0;
  for (size_t i = 0; i < total.selections.size(); ++i) {
    total.selections[i].cross_section_nb = attempts > 0 ? selection_sums[i] / attempts : 0.0;
    total.selections[i].error_nb =
        attempts > 0 ? std::sqrt(selection_squared_errors[i]) / attempts : 0.0;
    for (size_t k = 0; k < total.selections[i].spread.size(); ++k) {
      model_result& m = total.selections[i].spread[k];
      const spread_sums& sums = model_sums[i][k];
      m.cross_section_nb = attempts > 0 ? sums.cross_sections / attempts : 0.0;
      m.error_nb = attempts > 0 ? std::sqrt(sums.squared_errors) / attempts : 0.0;
      m.difference_nb = attempts > 0 ? sums.differences / attempts : 0.0;
      m.difference_error_nb =
          attempts > 0 ? std::sqrt(sums.squared_difference_errors) / attempts : 0.0;
    }
  }
  // Undoes the move made when the jobs were read. It has to follow the division above, which
  // reaches the entry by its place in the spread, and precede the output below, where it would
  // otherwise appear as one more model.
  for (selection_result& r : total.selections)
    if (!r.spread.empty() && r.spread.back().slot == 0) {
      r.against = r.spread.back();
      r.spread.pop_back();
    }
  // Replaces the name copied from the first job. It is empty when no stores are merged, so the
  // merged summary does not point at the store of a single job.
  total.histograms = histograms_out;
  // The merged run's record is what its jobs share, when all of them have one.
  const bool recorded = std::all_of(parts.begin(), parts.end(),
                                    [](const run_summary& p) { return !p.run.is_null(); });
  // One job without a record leaves it null, and a later merge then compares this summary by its
  // other members only.
  total.run = recorded ? shared_part(parts[0].run) : ordered_json();

  const size_t summary_file = guard.output("OUT.json", "the output", out);
  // The 0 for an output that was not asked for is a filler and may not be used as an index; the
  // later uses test the file name first.
  const size_t store_file =
      histograms_out.empty() ? 0
                             : guard.output("--histograms", "the histogram output", histograms_out);
  const size_t distributions_file =
      distributions_out.empty() ? 0 : guard.output("--distributions", "the distributions output", distributions_out);
  const size_t yoda_file = yoda_out.empty() ? 0 : guard.output("--yoda", "the YODA output", yoda_out);
  // Called once all inputs and outputs are registered and before the first write, so a refusal
  // leaves no output half made.
  if (const std::string refused = guard.check(); !refused.empty())
    merge_fail(guard.status(), refused);
  const std::vector<selection_distributions> merged_distributions = distributions_of(total);
  if ((!distributions_out.empty() || !yoda_out.empty()) && merged_distributions.empty())
    merge_fail(usage_error, std::string(distributions_out.empty() ? "--yoda" : "--distributions") +
                                ": the jobs hold no distributions");

  if (!histograms_out.empty()) {
    // The temporary name can be longer than the final one, which was measured at the start, so the
    // limit is tested again on the name the store is really opened under.
    const std::string& written = guard.write_name(store_file);
    if (written.size() > longest_store_name)
      merge_fail(file_error, "the name of the histogram file is longer than 255 characters");
    // A store file the library refuses stops it: the merge then fails.
    io::set_stop_status(3, [] {
      std::fprintf(stderr, "quorix merge: the histogram store stopped (its message is above)\n");
    });
    // The first job's store is read as it is, the others added bin by bin.
    glimit(50000);  // the whole store
    for (size_t j = 0; j < parts.size(); ++j) {
      if (io::open(histogram_unit, stores[j], "OLD") != 0)
        merge_fail(file_error, "cannot read the histogram file " + stores[j]);
      grfile(histogram_unit);
      if (j == 0)
        grin();
      else
        grin2();
      grend();
    }
    if (io::open(histogram_unit, written) != 0)
      merge_fail(file_error, "cannot write the histogram file " + histograms_out);
    grfile(histogram_unit);
    grout();
    // Asked while the store is still in use and acted on after grend(), since merge_fail() does
    // not come back to end it.
    const bool failed = io::unit_failed(histogram_unit);
    grend();
    if (failed) merge_fail(file_error, "writing the histogram file " + histograms_out + " failed");
  }
  std::string why;
  for (const auto& [index, name, yoda] : {std::tuple{distributions_file, &distributions_out, false},
                                         std::tuple{yoda_file, &yoda_out, true}}) {
    if (name->empty()) continue;
    // The || makes commit() run only after a successful write, so a failed one is not renamed into
    // place, and the reason in `why` is that of the step that failed.
    if (!write_text(guard.write_name(index), yoda ? yoda_text(merged_distributions)
                                                  : distributions_json(merged_distributions), why) ||
        !guard.commit(index, why))
      merge_fail(file_error, "writing " + *name + " failed: " + why);
  }
  // Written under its temporary name before the store is renamed: if this write fails, the store
  // has not yet taken its final name either.
  if (!write_summary(guard.write_name(summary_file), total, why))
    merge_fail(file_error, "writing " + out + " failed: " + why);
  // The store first: a summary under its final name names a whole store.
  if (!histograms_out.empty() && !guard.commit(store_file, why))
    merge_fail(file_error, "writing the histogram file " + histograms_out + " failed: " + why);
  if (!guard.commit(summary_file, why))
    merge_fail(file_error, "writing " + out + " failed: " + why);
  io::flush();
  std::printf(" QUORIX merged result (%s, %zu jobs)\n", total.generator.c_str(), parts.size());
  if (incomplete > 0)
    std::printf("   incomplete jobs   %zu (interrupted; their events as made)\n", incomplete);
  std::printf("   cross-section     %.10g +- %.4g nb\n", total.cross_section_nb, total.error_nb);
  std::printf("   events            %lld\n", static_cast<long long>(total.events));
  std::printf("   attempts          %lld\n", static_cast<long long>(total.attempts));
  // 17 significant digits are enough to read back exactly the same double, so these sums can be
  // compared or added again from the log; the cross-section above is shortened for reading.
  std::printf("   sum of weights    %.17g\n", total.sum_weights);
  std::printf("   sum of weights^2  %.17g\n", total.sum_squared_weights);
  if (!total.selections.empty()) print_selections(total);
  // Printed lines may still be buffered, and a full disk or closed pipe shows up only when they
  // are flushed. The files are already in place by then; the failure is reported through the exit
  // status.
  if (std::fflush(stdout) != 0) merge_fail(file_error, "writing on standard output failed");
  return 0;
}

}  // namespace quorix::tools
