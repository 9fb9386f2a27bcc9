// The JSON summary of a quorix run and `quorix merge`.  Jobs of one run with
// different seeds combine by their attempts: sigma = sum(n_i sigma_i) /
// sum(n_i), delta = sqrt(sum((n_i delta_i)**2)) / sum(n_i), since each job's
// cross-section is its mean weight over n_i attempts times one crude
// cross-section; the sums of weights and of their squares add.
#include "tools/summary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "hist/hist.h"
#include "io/io.h"
#include "quorix_version.h"
#include "tools/generation_range.h"
#include "tools/options.h"

namespace quorix::tools {
namespace {

// A JSON value of the summary: text, number (kept as its text), true/false,
// null, an array of numbers, or an object (its members flattened into the
// caller's map as "object.member").
class json_reader {
 public:
  explicit json_reader(std::string_view text) : text_(text) {}

  bool read(std::map<std::string, std::string>& values, std::string& why) {
    skip();
    if (!object("", values)) {
      why = "not a JSON object at character " + std::to_string(at_ + 1);
      return false;
    }
    skip();
    if (at_ != text_.size()) {
      why = "text after the JSON object at character " + std::to_string(at_ + 1);
      return false;
    }
    return true;
  }

 private:
  void skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool take(char c) {
    skip();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool string(std::string& out) {
    if (!take('"')) return false;
    out.clear();
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\') {
        if (at_ >= text_.size()) return false;
        c = text_[at_++];
        if (c == 'u') {
          if (at_ + 4 > text_.size()) return false;
          c = static_cast<char>(std::stoi(std::string(text_.substr(at_, 4)), nullptr, 16));
          at_ += 4;
        } else if (c == 'n') {
          c = '\n';
        } else if (c == 't') {
          c = '\t';
        }
      }
      out += c;
    }
    return take('"');
  }
  // A number, true, false or null, as its text.
  bool word(std::string& out) {
    skip();
    const size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                  text_[at_] == '-' || text_[at_] == '+' || text_[at_] == '.'))
      ++at_;
    out = text_.substr(start, at_ - start);
    return !out.empty();
  }
  bool value(const std::string& name, std::map<std::string, std::string>& values) {
    skip();
    if (at_ >= text_.size()) return false;
    std::string text;
    if (text_[at_] == '{') return object(name + ".", values);
    if (text_[at_] == '[') {
      ++at_;
      skip();
      if (at_ < text_.size() && text_[at_] == '{') {
        // An array of objects: member m of element i is "name.i.m".
        size_t count = 0;
        do {
          if (!object(name + "." + std::to_string(count++) + ".", values)) return false;
        } while (take(','));
        values[name] = "";
        return take(']');
      }
      std::string list;
      if (!take(']')) {
        do {
          if (!word(text)) return false;
          list += (list.empty() ? "" : " ") + text;
        } while (take(','));
        if (!take(']')) return false;
      }
      values[name] = list;
      return true;
    }
    if (text_[at_] == '"') {
      if (!string(text)) return false;
      values[name] = "\"" + text;  // a leading quote marks text
      return true;
    }
    if (!word(text)) return false;
    values[name] = text;
    return true;
  }
  bool object(const std::string& prefix, std::map<std::string, std::string>& values) {
    if (!take('{')) return false;
    if (take('}')) return true;
    do {
      std::string name;
      if (!string(name) || !take(':') || !value(prefix + name, values)) return false;
    } while (take(','));
    return take('}');
  }

  std::string_view text_;
  size_t at_ = 0;
};

bool as_integer(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}
bool as_double(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}

[[noreturn]] void merge_fail(int status, const std::string& message) {
  io::flush();
  std::fprintf(stderr, "quorix merge: %s\n", message.c_str());
  std::exit(status);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

constexpr int32_t histogram_unit = 21;
constexpr const char* merge_usage = "usage: quorix merge OUT.json JOB.json... [--histograms FILE]";

}  // namespace

std::string json_number(double value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string summary_json(const run_summary& s) {
  std::ostringstream out;
  out << "{\n";
  out << "  \"program\": \"quorix\",\n";
  out << "  \"version\": " << json_text(s.version) << ",\n";
  out << "  \"generator\": " << json_text(s.generator) << ",\n";
  out << "  \"KeyOpt\": " << s.key_opt << ",\n";
  out << "  \"KeyRad\": " << s.key_rad << ",\n";
  out << "  \"settings\": {\"ENERGY\": " << json_number(s.energy)
      << ", \"THETAMIN\": " << json_number(s.theta_min)
      << ", \"THETAMAX\": " << json_number(s.theta_max) << ", \"IRCUT\": " << json_number(s.ir_cut)
      << "},\n";
  out << "  \"weighted\": " << (s.weighted ? "true" : "false") << ",\n";
  if (s.seeds.size() == 1) {
    out << "  \"seed\": " << s.seeds[0] << ",\n";
  } else {
    out << "  \"jobs\": " << s.seeds.size() << ",\n";
    out << "  \"seeds\": [";
    for (size_t i = 0; i < s.seeds.size(); ++i) out << (i == 0 ? "" : ", ") << s.seeds[i];
    out << "],\n";
  }
  out << "  \"events\": " << s.events << ",\n";
  out << "  \"attempts\": " << s.attempts << ",\n";
  out << "  \"cross_section_nb\": " << json_number(s.cross_section_nb) << ",\n";
  out << "  \"error_nb\": " << json_number(s.error_nb) << ",\n";
  out << "  \"sum_weights\": " << json_number(s.sum_weights) << ",\n";
  out << "  \"sum_squared_weights\": " << json_number(s.sum_squared_weights) << ",\n";
  out << "  \"histograms\": " << (s.histograms.empty() ? "null" : json_text(s.histograms));
  // A run without selections and without --generate writes none of these.
  if (!s.selections.empty() || s.generation_range_explicit) {
    out << ",\n  \"generation\": {\"theta\": [" << json_number(s.generation_theta_min) << ", "
        << json_number(s.generation_theta_max)
        << "], \"explicit\": " << (s.generation_range_explicit ? "true" : "false")
        << ", \"covers\": " << (s.generation_range_covers ? "true" : "false") << "}";
    out << ",\n  \"selections\": [";
    for (size_t i = 0; i < s.selections.size(); ++i) {
      const selection_result& r = s.selections[i];
      out << (i == 0 ? "\n" : ",\n") << "    {\"kind\": " << json_text(r.kind) << ", \"theta\": ["
          << json_number(r.theta_min) << ", " << json_number(r.theta_max)
          << "], \"asymmetric\": " << (r.asymmetric ? "true" : "false");
      if (r.asymmetric)
        out << ", \"narrow\": [" << json_number(r.narrow_min) << ", " << json_number(r.narrow_max)
            << "]";
      if (r.kind == "calo") out << ", \"cone\": " << json_number(r.cone);
      out << ", \"zmin\": " << json_number(r.zmin) << ", \"events\": " << r.events
          << ", \"sum_weights\": " << json_number(r.sum_weights)
          << ", \"sum_squared_weights\": " << json_number(r.sum_squared_weights)
          << ", \"xsec_nb\": " << json_number(r.cross_section_nb)
          << ", \"error_nb\": " << json_number(r.error_nb) << "}";
    }
    out << (s.selections.empty() ? "]" : "\n  ]");
  }
  out << ",\n  \"complete\": " << (s.complete ? "true" : "false");
  if (!s.run.is_null()) out << ",\n  \"run\": " << s.run.dump();
  out << "\n}\n";
  return out.str();
}

bool write_summary(const std::string& path, const run_summary& s, std::string& why) {
  std::ofstream file(path, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    why = "cannot open it";
    return false;
  }
  file << summary_json(s);
  file.close();
  if (file.fail()) {
    why = "the write did not complete";
    return false;
  }
  return true;
}

bool read_summary(const std::string& path, run_summary& s, std::string& why) {
  std::ifstream file(path);
  if (!file.is_open()) {
    why = "cannot read it";
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::map<std::string, std::string> values;
  std::string whole = text.str();
  // The run record, written last, is read by the JSON library.
  if (const size_t complete = whole.find(",\n  \"complete\": false"); complete != std::string::npos)
    s.complete = false;
  if (const size_t run = whole.rfind(",\n  \"run\": "); run != std::string::npos) {
    s.run = nlohmann::ordered_json::parse(whole.substr(run + 10, whole.size() - run - 10 - 2), nullptr, false);
    whole = whole.substr(0, run) + "\n}\n";
  }
  if (!json_reader(whole).read(values, why)) return false;
  const auto field = [&](const char* name, std::string& out) {
    const auto found = values.find(name);
    if (found == values.end()) {
      why = std::string("no field \"") + name + "\"";
      return false;
    }
    out = found->second;
    return true;
  };
  const auto text_field = [&](const char* name, std::string& out) {
    if (!field(name, out)) return false;
    if (out.empty() || out[0] != '"') {
      why = std::string("field \"") + name + "\" is not text";
      return false;
    }
    out.erase(0, 1);
    return true;
  };
  const auto integer_field = [&](const char* name, int64_t& out) {
    std::string t;
    if (!field(name, t)) return false;
    if (!as_integer(t, out)) {
      why = std::string("field \"") + name + "\" is not a whole number";
      return false;
    }
    return true;
  };
  const auto real_field = [&](const char* name, double& out) {
    std::string t;
    if (!field(name, t)) return false;
    if (!as_double(t, out)) {
      why = std::string("field \"") + name + "\" is not a number";
      return false;
    }
    return true;
  };
  std::string program, weighted;
  int64_t key_opt = 0, key_rad = 0;
  if (!text_field("program", program)) return false;
  if (program != "quorix") {
    why = "not a quorix summary";
    return false;
  }
  if (!text_field("version", s.version) || !text_field("generator", s.generator) ||
      !integer_field("KeyOpt", key_opt) || !integer_field("KeyRad", key_rad) ||
      !real_field("settings.ENERGY", s.energy) || !real_field("settings.THETAMIN", s.theta_min) ||
      !real_field("settings.THETAMAX", s.theta_max) || !real_field("settings.IRCUT", s.ir_cut) ||
      !field("weighted", weighted) || !integer_field("events", s.events) ||
      !integer_field("attempts", s.attempts) ||
      !real_field("cross_section_nb", s.cross_section_nb) || !real_field("error_nb", s.error_nb) ||
      !real_field("sum_weights", s.sum_weights) ||
      !real_field("sum_squared_weights", s.sum_squared_weights))
    return false;
  s.key_opt = static_cast<int32_t>(key_opt);
  s.key_rad = static_cast<int32_t>(key_rad);
  s.weighted = weighted == "true";
  s.seeds.clear();
  if (values.count("seed") != 0) {
    int64_t seed = 0;
    if (!integer_field("seed", seed)) return false;
    s.seeds.push_back(seed);
  } else {
    std::string list;
    if (!field("seeds", list)) {
      why = "no field \"seed\"";
      return false;
    }
    std::istringstream seeds(list);
    for (std::string t; seeds >> t;) {
      int64_t seed = 0;
      if (!as_integer(t, seed)) {
        why = "field \"seeds\" holds " + t;
        return false;
      }
      s.seeds.push_back(seed);
    }
  }
  s.histograms.clear();
  if (const auto h = values.find("histograms");
      h != values.end() && !h->second.empty() && h->second[0] == '"')
    s.histograms = h->second.substr(1);

  const auto pair_field = [&](const std::string& name, double& a, double& b) {
    std::string t;
    if (!field(name.c_str(), t)) return false;
    std::istringstream in(t);
    std::string x, y, more;
    if (!(in >> x >> y) || (in >> more) || !as_double(x, a) || !as_double(y, b)) {
      why = "field \"" + name + "\" is not a pair of numbers";
      return false;
    }
    return true;
  };
  const auto flag_field = [&](const std::string& name, bool& out) {
    std::string t;
    if (!field(name.c_str(), t)) return false;
    if (t != "true" && t != "false") {
      why = "field \"" + name + "\" is not true or false";
      return false;
    }
    out = t == "true";
    return true;
  };
  // Without "generation" the run covered the host's range.
  s.selections.clear();
  if (values.count("generation.theta") != 0) {
    if (!pair_field("generation.theta", s.generation_theta_min, s.generation_theta_max) ||
        !flag_field("generation.explicit", s.generation_range_explicit) ||
        !flag_field("generation.covers", s.generation_range_covers))
      return false;
  } else {
    quorix_eventcontrol settings{};
    settings.THETAMIN = s.theta_min;
    settings.THETAMAX = s.theta_max;
    const angle_range host = default_generation_range(settings);
    s.generation_theta_min = host.min;
    s.generation_theta_max = host.max;
    s.generation_range_explicit = false;
    s.generation_range_covers = true;
  }
  for (size_t i = 0; values.count("selections." + std::to_string(i) + ".kind") != 0; ++i) {
    const std::string at = "selections." + std::to_string(i) + ".";
    selection_result r;
    if (!text_field((at + "kind").c_str(), r.kind)) return false;
    if (r.kind != "bare" && r.kind != "calo") {
      why = "field \"" + at + "kind\" is neither bare nor calo";
      return false;
    }
    if (!pair_field(at + "theta", r.theta_min, r.theta_max) ||
        !flag_field(at + "asymmetric", r.asymmetric) ||
        (r.asymmetric && !pair_field(at + "narrow", r.narrow_min, r.narrow_max)) ||
        (r.kind == "calo" && !real_field((at + "cone").c_str(), r.cone)) ||
        !real_field((at + "zmin").c_str(), r.zmin) ||
        !integer_field((at + "events").c_str(), r.events) ||
        !real_field((at + "sum_weights").c_str(), r.sum_weights) ||
        !real_field((at + "sum_squared_weights").c_str(), r.sum_squared_weights) ||
        !real_field((at + "xsec_nb").c_str(), r.cross_section_nb) ||
        !real_field((at + "error_nb").c_str(), r.error_nb))
      return false;
    s.selections.push_back(r);
  }
  return true;
}

std::string selection_description(const selection_result& r) {
  char text[200];
  std::string line = r.kind + " theta " + json_number(r.theta_min) + ":" + json_number(r.theta_max);
  if (r.asymmetric)
    line += " narrow " + json_number(r.narrow_min) + ":" + json_number(r.narrow_max);
  if (r.kind == "calo") line += " cone " + json_number(r.cone);
  std::snprintf(text, sizeof text, " zmin %s", json_number(r.zmin).c_str());
  return line + text;
}

void print_selections(const run_summary& s) {
  char range[64];
  const auto shown = [&range](double a, double b) {
    std::snprintf(range, sizeof range, "%.7g:%.7g", a, b);
    return std::string(range);
  };
  std::printf("\n QUORIX selections (the cross-section above is that of the generated range)\n");
  std::printf("   generated range   %s rad, %s%s\n",
              shown(s.generation_theta_min, s.generation_theta_max).c_str(),
              s.generation_range_explicit ? "given by --generate"
                                          : "chosen around the selections with margin",
              s.generation_range_covers ? "" : "; it cuts into the selections (see the warning)");
  std::printf(
      "   kind  e- side (rad)       e+ side (rad)       cone (rad)  z >     events       "
      "cross-section in the selection (nb)\n");
  for (const selection_result& r : s.selections) {
    const std::string electron =
        r.asymmetric ? shown(r.narrow_min, r.narrow_max) : shown(r.theta_min, r.theta_max);
    const std::string positron = shown(r.theta_min, r.theta_max);
    char cone[32] = "-";
    if (r.kind == "calo") std::snprintf(cone, sizeof cone, "%.7g", r.cone);
    std::printf("   %-5s %-19s %-19s %-11s %-7.7g %-12lld %.10g +- %.4g\n", r.kind.c_str(),
                electron.c_str(), positron.c_str(), cone, r.zmin, static_cast<long long>(r.events),
                r.cross_section_nb, r.error_nb);
  }
}

int merge_main(const std::vector<std::string_view>& args) {
  std::vector<std::string> files;
  std::string histograms_out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--histograms") {
      if (i + 1 >= args.size() || args[i + 1].empty())
        merge_fail(usage_error, "--histograms needs a file name");
      histograms_out = args[++i];
    } else if (args[i].starts_with("--histograms=")) {
      histograms_out = args[i].substr(13);
      if (histograms_out.empty()) merge_fail(usage_error, "--histograms needs a file name");
    } else if (args[i].starts_with("-")) {
      merge_fail(usage_error, "unknown option " + std::string(args[i]) + " (" + merge_usage + ")");
    } else {
      files.emplace_back(args[i]);
    }
  }
  if (files.size() < 2) merge_fail(usage_error, merge_usage);
  const std::string out = files[0];
  const std::vector<std::string> jobs(files.begin() + 1, files.end());
  if (histograms_out == out)
    merge_fail(usage_error, "OUT.json and --histograms name the same file");
  if (histograms_out.size() > 255)
    merge_fail(file_error, "the name of the histogram file is longer than 255 characters");

  // Every job is read and compared before anything is written.
  std::vector<run_summary> parts(jobs.size());
  std::map<int64_t, std::string> seed_of;
  for (size_t j = 0; j < jobs.size(); ++j) {
    if (same_file(jobs[j], out))
      merge_fail(file_error, "the output " + out + " is the job " + jobs[j]);
    if (!histograms_out.empty() && same_file(jobs[j], histograms_out))
      merge_fail(file_error, "the histogram output " + histograms_out + " is the job " + jobs[j]);
    std::string why;
    if (!read_summary(jobs[j], parts[j], why))
      merge_fail(file_error, "cannot use the job " + jobs[j] + ": " + why);
    const run_summary& a = parts[0];
    const run_summary& b = parts[j];
    const auto differ = [&](const char* what, const std::string& x, const std::string& y) {
      if (x != y)
        merge_fail(file_error, "the jobs differ in " + std::string(what) + ": " + jobs[0] +
                                   " has " + x + ", " + jobs[j] + " has " + y);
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
    for (size_t i = 0; i < std::max(a.selections.size(), b.selections.size()); ++i) {
      const auto described = [i](const run_summary& r) {
        return i < r.selections.size() ? selection_description(r.selections[i])
                                       : std::string("no selection");
      };
      differ("their selections", described(a), described(b));
    }
    for (const int64_t seed : b.seeds) {
      const auto [where, fresh] = seed_of.emplace(seed, jobs[j]);
      if (!fresh)
        merge_fail(file_error, "the jobs " + where->second + " and " + jobs[j] +
                                   " share the seed " + std::to_string(seed) +
                                   ": their events are the same");
    }
    if (!histograms_out.empty()) {
      if (b.histograms.empty())
        merge_fail(file_error, "the job " + jobs[j] + " wrote no histogram file (--histograms)");
      if (::access(b.histograms.c_str(), R_OK) != 0)
        merge_fail(file_error,
                   "cannot read the histogram file " + b.histograms + " of the job " + jobs[j]);
      if (b.histograms.size() > 255)
        merge_fail(file_error, "the name of the histogram file " + b.histograms +
                                   " is longer than 255 characters");
      if (same_file(b.histograms, histograms_out))
        merge_fail(file_error, "the histogram output " + histograms_out +
                                   " is the histogram file of the job " + jobs[j]);
    }
  }

  run_summary total = parts[0];
  total.version = QUORIX_VERSION;
  total.seeds.clear();
  total.events = total.attempts = 0;
  total.sum_weights = total.sum_squared_weights = 0;
  double weighted_sum = 0, squared_errors = 0;
  // Each selection's sums add; its cross-section combines as the run's.
  std::vector<double> selection_sums(total.selections.size()),
      selection_squared_errors(total.selections.size());
  for (selection_result& r : total.selections) {
    r.events = 0;
    r.sum_weights = r.sum_squared_weights = 0;
  }
  for (const run_summary& p : parts) {
    total.generation_range_covers = total.generation_range_covers && p.generation_range_covers;
    total.generation_range_explicit =
        total.generation_range_explicit || p.generation_range_explicit;
    for (size_t i = 0; i < p.selections.size(); ++i) {
      const selection_result& part = p.selections[i];
      selection_result& sum = total.selections[i];
      sum.events += part.events;
      sum.sum_weights += part.sum_weights;
      sum.sum_squared_weights += part.sum_squared_weights;
      const double n = static_cast<double>(p.attempts);
      selection_sums[i] += n * part.cross_section_nb;
      selection_squared_errors[i] += (n * part.error_nb) * (n * part.error_nb);
    }
    total.seeds.insert(total.seeds.end(), p.seeds.begin(), p.seeds.end());
    total.events += p.events;
    total.attempts += p.attempts;
    total.sum_weights += p.sum_weights;
    total.sum_squared_weights += p.sum_squared_weights;
    const double n = static_cast<double>(p.attempts);
    weighted_sum += n * p.cross_section_nb;
    squared_errors += (n * p.error_nb) * (n * p.error_nb);
  }
  const double attempts = static_cast<double>(total.attempts);
  total.cross_section_nb = attempts > 0 ? weighted_sum / attempts : 0.0;
  total.error_nb = attempts > 0 ? std::sqrt(squared_errors) / attempts : 0.0;
  for (size_t i = 0; i < total.selections.size(); ++i) {
    total.selections[i].cross_section_nb = attempts > 0 ? selection_sums[i] / attempts : 0.0;
    total.selections[i].error_nb =
        attempts > 0 ? std::sqrt(selection_squared_errors[i]) / attempts : 0.0;
  }
  total.histograms = histograms_out;

  if (!histograms_out.empty()) {
    // A store file the library refuses stops it: the merge then fails.
    io::set_stop_status(3, [] {
      std::fprintf(stderr, "quorix merge: the histogram store stopped (its message is above)\n");
    });
    // The first job's store is read as it is, the others added bin by bin.
    glimit(50000);  // the whole store
    for (size_t j = 0; j < parts.size(); ++j) {
      if (io::open(histogram_unit, parts[j].histograms, "OLD") != 0)
        merge_fail(file_error, "cannot read the histogram file " + parts[j].histograms);
      grfile(histogram_unit);
      if (j == 0)
        grin();
      else
        grin2();
      grend();
    }
    if (io::open(histogram_unit, histograms_out) != 0)
      merge_fail(file_error, "cannot write the histogram file " + histograms_out);
    grfile(histogram_unit);
    grout();
    const bool failed = io::unit_failed(histogram_unit);
    grend();
    if (failed) merge_fail(file_error, "writing the histogram file " + histograms_out + " failed");
  }
  std::string why;
  if (!write_summary(out, total, why)) merge_fail(file_error, "writing " + out + " failed: " + why);
  io::flush();
  std::printf(" QUORIX merged result (%s, %zu jobs)\n", total.generator.c_str(), parts.size());
  std::printf("   cross-section     %.10g +- %.4g nb\n", total.cross_section_nb, total.error_nb);
  std::printf("   events            %lld\n", static_cast<long long>(total.events));
  std::printf("   attempts          %lld\n", static_cast<long long>(total.attempts));
  std::printf("   sum of weights    %.17g\n", total.sum_weights);
  std::printf("   sum of weights^2  %.17g\n", total.sum_squared_weights);
  if (!total.selections.empty()) print_selections(total);
  if (std::fflush(stdout) != 0) merge_fail(file_error, "writing on standard output failed");
  return 0;
}

}  // namespace quorix::tools
