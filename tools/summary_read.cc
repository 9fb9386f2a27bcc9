// Summaries read back with nlohmann-json: the text is checked before and
// after the parse (nesting bounded by a scan of the brackets, repeated keys
// caught as the parser meets them) and every count and sum for range and
// finiteness; a bad value is one line naming the key.
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "tools/generation_range.h"
#include "tools/json_text.h"
#include "tools/summary.h"

namespace quorix::tools {
namespace {

using nlohmann::ordered_json;

// The slots of the weight vector WTVEC.
constexpr int64_t most_slot = 300;
// The longest name of a selection (characters).
constexpr size_t most_name = 64;
// A full crossing angle (rad) is below this.
constexpr double most_crossing_angle = 0.5;

// The members of the summary, read with their checks; `why` names the first
// member that fails, by its path ("settings.ENERGY", "selections.1.events").
class summary_reader {
 public:
  // Keeps a reference to the caller's string, so that string must outlive the reader; refuse and
  // find write their message straight into it.
  explicit summary_reader(std::string& why) : why_(why) {}

  // Looks up key but reports path, the full dotted name. The pointer returned points into the
  // document and holds only while that document lives unchanged. A value that is not an object has
  // no members, so it too ends as a missing field.
  const ordered_json* find(const ordered_json& object, const std::string& path,
                           const std::string& key) {
    const auto found = object.find(key);
    if (found == object.end()) {
      why_ = "no field \"" + path + "\"";
      return nullptr;
    }
    return &*found;
  }
  // The prefix is empty or ends in a dot, so prefix + key is the path in the message: "settings."
  // and "ENERGY" give "settings.ENERGY".
  bool text(const ordered_json& object, const std::string& prefix, const std::string& key,
            std::string& out) {
    const ordered_json* v = find(object, prefix + key, key);
    if (v == nullptr) return false;
    // The type is tested before get, which would throw on a value of another type; the reader
    // reports by false and a message instead.
    if (!v->is_string()) return refuse(prefix + key, "is not text");
    out = v->get<std::string>();
    return true;
  }
  // A whole number in [least, most].
  bool integer(const ordered_json& object, const std::string& prefix, const std::string& key,
               int64_t least, int64_t most, int64_t& out) {
    const ordered_json* v = find(object, prefix + key, key);
    return v != nullptr && integer_value(*v, prefix + key, least, most, out);
  }
  // Takes the value itself rather than a key, so that list elements such as the seeds go through
  // the same checks. On failure out may already have been written, so callers use it only after
  // true.
  bool integer_value(const ordered_json& v, const std::string& path, int64_t least, int64_t most,
                     int64_t& out) {
    // The parser stores whole numbers without a minus sign as unsigned, and is_number_integer is
    // true for those too. This branch must therefore come first: 9223372036854775808 (2^63) would
    // otherwise wrap to a negative int64_t instead of being refused.
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return refuse(path, "does not fit in 64 bits (" + v.dump() + ")");
      out = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
      out = v.get<int64_t>();
    } else if (v.is_number_float() && std::abs(v.get<double>()) >= 0x1p63) {
      // A whole number too long for 64 bits reaches us as a double.
      return refuse(path, "does not fit in 64 bits (" + printable(v.dump()) + ")");
    } else {
      // A number written with a point or an exponent is a float to the parser, so 5.0 and 1e3 are
      // refused here although their values are whole.
      return refuse(path, "is not a whole number (" + printable(v.dump()) + ")");
    }
    // Where negatives are ruled out, -3 gives "is negative (-3)" rather than the range message
    // below, which would show a limit of up to 19 digits.
    if (out < 0 && least >= 0) return refuse(path, "is negative (" + v.dump() + ")");
    if (out < least || out > most)
      return refuse(path, "is " + v.dump() + ", outside " + std::to_string(least) + ".." +
                              std::to_string(most));
    return true;
  }
  bool real(const ordered_json& object, const std::string& prefix, const std::string& key,
            double& out) {
    const ordered_json* v = find(object, prefix + key, key);
    return v != nullptr && real_value(*v, prefix + key, out);
  }
  // Whole numbers are accepted as well and converted to double, so 45 reads like 45.0.
  bool real_value(const ordered_json& v, const std::string& path, double& out) {
    if (!v.is_number()) return refuse(path, "is not a number");
    out = v.get<double>();
    if (!std::isfinite(out)) return refuse(path, "is not a finite number");
    return true;
  }
  bool flag(const ordered_json& object, const std::string& prefix, const std::string& key,
            bool& out) {
    const ordered_json* v = find(object, prefix + key, key);
    if (v == nullptr) return false;
    if (!v->is_boolean()) return refuse(prefix + key, "is not true or false");
    out = v->get<bool>();
    return true;
  }
  bool pair(const ordered_json& object, const std::string& prefix, const std::string& key,
            double& a, double& b) {
    const ordered_json* v = find(object, prefix + key, key);
    if (v == nullptr) return false;
    // Size and element types are tested together, so a list of three or a text inside it gets one
    // message for the pair. The two real_value calls then add the finiteness check, under the
    // pair's path without an index.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
      return refuse(prefix + key, "is not a pair of numbers");
    return real_value((*v)[0], prefix + key, a) && real_value((*v)[1], prefix + key, b);
  }
  // On success out points into the document, so the caller can read nested members through it
  // without a copy.
  bool object(const ordered_json& object, const std::string& path, const std::string& key,
              const ordered_json*& out) {
    out = find(object, path + key, key);
    if (out == nullptr) return false;
    if (!out->is_object()) return refuse(path + key, "is not an object");
    return true;
  }
  // Every number inside a value finite.
  bool finite_inside(const ordered_json& v, const std::string& path) {
    // For values that are stored whole instead of member by member. It recurses once per level of
    // nesting, which parse_document has already bounded by most_summary_depth.
    if (v.is_number_float() && !std::isfinite(v.get<double>()))
      return refuse(path, "is not a finite number");
    if (v.is_object()) {
      for (const auto& [key, member] : v.items())
        if (!finite_inside(member, path + "." + key)) return false;
    } else if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i)
        if (!finite_inside(v[i], path + "." + std::to_string(i))) return false;
    }
    return true;
  }
  // A real that is not negative.
  bool amount(const ordered_json& object, const std::string& prefix, const std::string& key,
              double& out) {
    // Used for sums of squares and errors, which cannot be below zero; zero itself passes.
    if (!real(object, prefix, key, out)) return false;
    if (out < 0) return refuse(prefix + key, "is negative (" + json_number(out) + ")");
    return true;
  }
  // A selection's name: 1 to most_name letters, digits, '_' and '-'.
  bool name(const std::string& text, const std::string& path) {
    // The order matters for the message: the length is checked before the characters, so the name
    // quoted for a bad character is at most most_name bytes long.
    if (text.empty()) return refuse(path, "is empty");
    if (text.size() > most_name)
      return refuse(path, "is longer than " + std::to_string(most_name) + " characters");
    // Explicit ASCII ranges do not depend on the locale, and they exclude dots, spaces, quotes and
    // the bytes of non-ASCII letters.
    for (const char c : text)
      if (!(('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z') || ('0' <= c && c <= '9') ||
            c == '_' || c == '-'))
        return refuse(path,
                      "is \"" + printable(text) + "\": a name is letters, digits, _ and - only");
    return true;
  }
  // One alternative model of a selection's theory spread.
  bool model(const ordered_json& v, const std::string& path, model_result& m) {
    // Checked before any member is looked up, so that a bare number in the list is called "not an
    // object" instead of lacking the field "model".
    if (!v.is_object()) return refuse(path, "is not an object");
    const std::string at = path + ".";
    int64_t slot = 0;
    if (!text(v, at, "model", m.model)) return false;
    if (m.model.empty()) return refuse(at + "model", "is empty");
    // The conditions run left to right and stop at the first failure, so the message names the
    // first bad member. The slot goes through a 64-bit local because integer works on int64_t.
    if (!integer(v, at, "slot", 1, most_slot, slot) || !real(v, at, "sum_weights", m.sum_weights) ||
        !amount(v, at, "sum_squared_weights", m.sum_squared_weights) ||
        !amount(v, at, "sum_squared_differences", m.sum_squared_differences) ||
        !real(v, at, "xsec_nb", m.cross_section_nb) || !amount(v, at, "error_nb", m.error_nb) ||
        !real(v, at, "difference_nb", m.difference_nb) ||
        !amount(v, at, "difference_error_nb", m.difference_error_nb))
      return false;
    // The slot lies in 1..most_slot by now, so the narrowing loses nothing.
    m.slot = static_cast<int32_t>(slot);
    return true;
  }
  // Returns false so that a check can fail with "return refuse(...)" in one statement. The path is
  // used as passed, without a trailing dot.
  bool refuse(const std::string& path, const std::string& reason) {
    why_ = "field \"" + path + "\" " + reason;
    return false;
  }

 private:
  std::string& why_;
};

// The full non-negative range of the 64-bit counts; larger numbers are caught by the 64-bit checks
// in integer_value.
constexpr int64_t most_count = std::numeric_limits<int64_t>::max();
// KeyOpt and KeyRad are read as int64_t and stored as int32_t; this limit keeps that cast exact.
constexpr int64_t most_key = std::numeric_limits<int32_t>::max();

// The JSON text parsed into a document; false with the byte where it breaks,
// the nesting that is too deep, or the key an object repeats.
bool parse_document(std::string_view text, ordered_json& document, std::string& why) {
  // This scan runs before the parser, so a text of endless opening brackets is turned away before
  // a document is built from it. Here deep supplies the byte quoted in the message.
  size_t deep = 0;
  if (!nesting_within_limit(text, most_summary_depth, deep)) {
    why = "nested deeper than " + std::to_string(most_summary_depth) + " levels at byte " +
          std::to_string(deep);
    return false;
  }
  // Skips the four whitespace characters JSON allows, so that a file with nothing but blanks or
  // newlines is reported as empty instead of as a syntax error.
  size_t first_content = 0;
  while (first_content < text.size() &&
         (text[first_content] == ' ' || text[first_content] == '\n' ||
          text[first_content] == '\r' || text[first_content] == '\t'))
    ++first_content;
  if (first_content == text.size()) {
    why = "the file is empty";
    return false;
  }
  // The open objects and arrays, innermost last: an object's keys so far,
  // an array's elements so far; with them, the path of the value being read.
  struct level {
    // Tells which of the other members count: elements for an array, keys and key for an object.
    bool array = false;
    // Counts finished elements, which makes it the index of the element now being read.
    size_t elements = 0;
    // Each open object has its own set, so the same key in two different objects is no repeat.
    std::set<std::string> keys;
    std::string key;
  };
  std::vector<level> open;
  std::string repeated;
  // Joins the outermost levels with dots, an array giving its index and an object its current key.
  // With "selections" open, one element finished and "events" being read, the result is
  // "selections.1.events".
  const auto path = [&open](size_t levels) {
    std::string p;
    for (size_t i = 0; i < levels && i < open.size(); ++i)
      p += (i == 0 ? "" : ".") + (open[i].array ? std::to_string(open[i].elements) : open[i].key);
    return p;
  };
  // The callback just observes: it returns true for every event, so the parser keeps every value.
  // It maintains the stack of open levels from which repeated keys and failing numbers get their
  // paths.
  const ordered_json::parser_callback_t note = [&](int, ordered_json::parse_event_t event,
                                                   ordered_json& parsed) {
    using event_t = ordered_json::parse_event_t;
    // Does nothing inside an object or at the top level, where no index is kept.
    const auto element_done = [&open] {
      if (!open.empty() && open.back().array) ++open.back().elements;
    };
    if (event == event_t::object_start || event == event_t::array_start) {
      open.push_back({event == event_t::array_start, 0, {}, ""});
    } else if (event == event_t::object_end || event == event_t::array_end) {
      // The closed level is popped first, so that element_done advances the array around it and
      // not the one that just ended.
      if (!open.empty()) open.pop_back();
      element_done();
    } else if (event == event_t::key && !open.empty()) {
      const std::string& key = parsed.get_ref<const std::string&>();
      // The parser accepts a repeated key without complaint, so it has to be caught here. A failed
      // insert means the key was seen in this object before; the first repeat is kept and later
      // ones are ignored.
      if (!open.back().keys.insert(key).second && repeated.empty()) {
        // The innermost level is left out because its key still holds the previous member. In
        // {"settings":{"ENERGY":1,"ENERGY":2}} the outer path is "settings" and the result
        // "settings.ENERGY".
        const std::string outer = path(open.size() - 1);
        repeated = outer.empty() ? key : outer + "." + key;
      }
      // Updated after the check, so that path names this member while its value is being read.
      open.back().key = key;
    } else if (event == event_t::value) {
      element_done();
    }
    return true;
  };
  try {
    document = ordered_json::parse(text.begin(), text.end(), note);
  } catch (const ordered_json::parse_error& e) {
    why = "not valid JSON at byte " + std::to_string(e.byte) + ": " + parser_message(e.what());
    return false;
  } catch (const ordered_json::out_of_range& e) {
    // A number too large for a double; the library's message quotes it.
    const std::string message = e.what();
    // For a message ending in '1e999' this yields " (1e999)". With no quote both positions are
    // npos, and with a single one they are equal; either way the comparison is false and the
    // number is left out.
    const size_t open_quote = message.find('\''), close_quote = message.rfind('\'');
    const std::string number =
        open_quote < close_quote
            ? " (" + printable(message.substr(open_quote + 1, close_quote - open_quote - 1)) + ")"
            : "";
    // The parser stopped before reporting the value to the callback, so the stack still points at
    // the offending number and its full path can be given.
    why = "field \"" + printable(path(open.size())) + "\" is not a finite number" + number;
    return false;
  } catch (const ordered_json::exception& e) {
    // The base class of the two exceptions above, so it has to come last or it would hide their
    // more exact messages.
    why = "not valid JSON: " + parser_message(e.what());
    return false;
  }
  // Reported only once the parse has succeeded, so a syntax error later in the text takes
  // precedence over a repeated key.
  if (!repeated.empty()) {
    why = "field \"" + printable(repeated) + "\" appears twice";
    return false;
  }
  // A lone list, number or text is valid JSON, but the reading that follows looks members up by
  // key.
  if (!document.is_object()) {
    why = "not a JSON object";
    return false;
  }
  return true;
}

}  // namespace

bool read_summary(const std::string& path, run_summary& s, std::string& why) {
  struct stat status;
  // stat follows symbolic links, so a link to a regular file is accepted like the file itself.
  if (::stat(path.c_str(), &status) != 0) {
    why = "cannot read it";
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    why = "it is a directory";
    return false;
  }
  // A FIFO without a writer would block the open; a device may never end.
  if (!S_ISREG(status.st_mode)) {
    why = "it is not a regular file";
    return false;
  }
  // The size is known from stat, so an oversized file is turned away before it is opened.
  if (S_ISREG(status.st_mode) && static_cast<uint64_t>(status.st_size) > most_summary_bytes) {
    why = "it is larger than " + std::to_string(most_summary_bytes >> 20) + " MiB";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    why = "cannot read it";
    return false;
  }
  // Read in pieces so that a device or pipe cannot grow it without bound.
  std::string text;
  char piece[65536];
  // The last read usually comes up short and fails, yet gcount still counts its bytes. A file of
  // 70000 bytes gives pieces of 65536 and 4464, then a read of 0 that ends the loop.
  while (file.read(piece, sizeof piece) || file.gcount() > 0) {
    text.append(piece, static_cast<size_t>(file.gcount()));
    // Checked again while reading because the file may have grown since stat; the text exceeds the
    // limit by one piece at most.
    if (text.size() > most_summary_bytes) {
      why = "it is larger than " + std::to_string(most_summary_bytes >> 20) + " MiB";
      return false;
    }
  }
  // Reaching the end sets the eof and fail bits but not bad, so this singles out a real read
  // error, which would otherwise pass for a shorter file.
  if (file.bad()) {
    why = "cannot read it";
    return false;
  }
  return parse_summary(text, s, why);
}

// Everything is read into a local summary and moved to out at the very end, so a failure leaves
// the caller's summary as it was.
bool parse_summary(std::string_view text, run_summary& out, std::string& why) {
  ordered_json j;
  if (!parse_document(text, j, why)) return false;
  summary_reader read(why);
  run_summary s;
  std::string program;
  // Checked first, so that a JSON file of another program is told apart before its other fields
  // are reported as missing.
  if (!read.text(j, "", "program", program)) return false;
  if (program != "quorix") {
    why = "not a quorix summary";
    return false;
  }
  int64_t key_opt = 0, key_rad = 0;
  const ordered_json* settings = nullptr;
  // The order within this chain matters: read.object sets the settings pointer, and the reads of
  // ENERGY, THETAMIN, THETAMAX and IRCUT dereference it. A failure before them ends the chain
  // while the pointer may still be null.
  if (!read.text(j, "", "version", s.version) || !read.text(j, "", "generator", s.generator) ||
      !read.integer(j, "", "KeyOpt", 0, most_key, key_opt) ||
      !read.integer(j, "", "KeyRad", 0, most_key, key_rad) ||
      !read.object(j, "", "settings", settings) ||
      !read.real(*settings, "settings.", "ENERGY", s.energy) ||
      !read.real(*settings, "settings.", "THETAMIN", s.theta_min) ||
      !read.real(*settings, "settings.", "THETAMAX", s.theta_max) ||
      !read.real(*settings, "settings.", "IRCUT", s.ir_cut) ||
      !read.flag(j, "", "weighted", s.weighted) ||
      !read.integer(j, "", "events", 0, most_count, s.events) ||
      !read.integer(j, "", "attempts", 0, most_count, s.attempts) ||
      !read.real(j, "", "cross_section_nb", s.cross_section_nb) ||
      !read.real(j, "", "error_nb", s.error_nb) ||
      !read.real(j, "", "sum_weights", s.sum_weights) ||
      !read.real(j, "", "sum_squared_weights", s.sum_squared_weights))
    return false;
  // Without "beams" the beams met head-on with energy/2 each.
  if (j.contains("beams")) {
    const ordered_json* beams = nullptr;
    if (!read.object(j, "", "beams", beams) ||
        !read.real(*beams, "beams.", "electron_gev", s.electron_beam) ||
        !read.real(*beams, "beams.", "positron_gev", s.positron_beam) ||
        !read.real(*beams, "beams.", "crossing_rad", s.crossing_angle))
      return false;
    if (!(s.electron_beam > 0))
      return read.refuse("beams.electron_gev",
                         "is " + json_number(s.electron_beam) + ", not above 0");
    if (!(s.positron_beam > 0))
      return read.refuse("beams.positron_gev",
                         "is " + json_number(s.positron_beam) + ", not above 0");
    // Zero is allowed, the limit itself is not. The message spells out 0.5, so it has to change
    // together with most_crossing_angle.
    if (!(s.crossing_angle >= 0 && s.crossing_angle < most_crossing_angle))
      return read.refuse("beams.crossing_rad",
                         "is " + json_number(s.crossing_angle) + ", outside [0, 0.5)");
    // Set after all three values have passed, so beams being true implies positive energies and an
    // angle in range.
    s.beams = true;
  }
  s.key_opt = static_cast<int32_t>(key_opt);
  s.key_rad = static_cast<int32_t>(key_rad);
  // Equal numbers pass, as when every attempt gave an event; 900 attempts for 1000 events are
  // refused.
  if (s.attempts < s.events)
    return read.refuse("attempts", "is " + std::to_string(s.attempts) + ", fewer than the " +
                                       std::to_string(s.events) + " events");

  // One job's "seed", or a merge's "jobs" and "seeds".
  if (j.contains("seed")) {
    // When both "seed" and "seeds" are present, "seed" wins and the list is not looked at.
    int64_t seed = 0;
    if (!read.integer(j, "", "seed", 0, most_count, seed)) return false;
    s.seeds.push_back(seed);
  } else {
    // The path differs from the key on purpose of the message: a summary with neither field is
    // reported as lacking "seed".
    const ordered_json* seeds = read.find(j, "seed", "seeds");
    if (seeds == nullptr) return false;
    if (!seeds->is_array() || seeds->empty()) return read.refuse("seeds", "is not a list of seeds");
    for (size_t i = 0; i < seeds->size(); ++i) {
      int64_t seed = 0;
      if (!read.integer_value((*seeds)[i], "seeds." + std::to_string(i), 0, most_count, seed))
        return false;
      s.seeds.push_back(seed);
    }
    // An optional cross-check whose value is not kept. Both limits are the number of seeds, so
    // with three seeds a "jobs" of 2 gives "is 2, outside 3..3".
    int64_t jobs = 0;
    if (j.contains("jobs") && !read.integer(j, "", "jobs", static_cast<int64_t>(s.seeds.size()),
                                            static_cast<int64_t>(s.seeds.size()), jobs))
      return false;
  }
  // Absent and null both leave the name empty, which stands for no histogram store.
  if (const auto h = j.find("histograms"); h != j.end() && !h->is_null()) {
    if (!h->is_string()) return read.refuse("histograms", "is neither text nor null");
    s.histograms = h->get<std::string>();
  }

  // Without "generation" the run covered the host's range.
  if (j.contains("generation")) {
    const ordered_json* g = nullptr;
    if (!read.object(j, "", "generation", g) ||
        !read.pair(*g, "generation.", "theta", s.generation_theta_min, s.generation_theta_max) ||
        !read.flag(*g, "generation.", "explicit", s.generation_range_explicit) ||
        !read.flag(*g, "generation.", "covers", s.generation_range_covers))
      return false;
  } else {
    // Value-initialised, so the members other than the two angles set below are zero when the
    // range is worked out.
    quorix_eventcontrol host{};
    host.THETAMIN = s.theta_min;
    host.THETAMAX = s.theta_max;
    const angle_range range = default_generation_range(host);
    // This range is computed rather than read, so it has not been through real_value and needs its
    // own finiteness check.
    if (!std::isfinite(range.min) || !std::isfinite(range.max))
      return read.refuse("settings", "gives a generated range that is not finite");
    s.generation_theta_min = range.min;
    s.generation_theta_max = range.max;
  }
  if (const auto list = j.find("selections"); list != j.end()) {
    if (!list->is_array()) return read.refuse("selections", "is not a list");
    for (size_t i = 0; i < list->size(); ++i) {
      // Ends in a dot, ready to be a prefix: the second selection's members are named
      // "selections.1.events" and so on. The message for the selection itself cuts the dot off
      // again.
      const std::string at = "selections." + std::to_string(i) + ".";
      const ordered_json& one = (*list)[i];
      if (!one.is_object()) return read.refuse(at.substr(0, at.size() - 1), "is not an object");
      selection_result r;
      const bool named = one.contains("name");
      if (named && (!read.text(one, at, "name", r.name) || !read.name(r.name, at + "name")))
        return false;
      if (!read.text(one, at, "kind", r.kind)) return false;
      if (r.kind != "bare" && r.kind != "calo")
        return read.refuse(at + "kind", "is neither bare nor calo");
      // A named selection is defined by its cuts and an unnamed one by its angles, cone and zmin.
      // For a named one those numeric members therefore keep their zero defaults.
      if (named) {
        const ordered_json* cuts = nullptr;
        if (!read.object(one, at, "cuts", cuts) || !read.finite_inside(*cuts, at + "cuts"))
          return false;
        // A copy, because the parsed document is gone once this function returns.
        r.cuts = *cuts;
      } else if (!read.pair(one, at, "theta", r.theta_min, r.theta_max) ||
                 !read.flag(one, at, "asymmetric", r.asymmetric) ||
                 (r.asymmetric && !read.pair(one, at, "narrow", r.narrow_min, r.narrow_max)) ||
                 (r.kind == "calo" && !read.real(one, at, "cone", r.cone)) ||
                 !read.real(one, at, "zmin", r.zmin)) {
        return false;
      }
      if (!read.integer(one, at, "events", 0, most_count, r.events) ||
          !read.real(one, at, "sum_weights", r.sum_weights) ||
          !read.real(one, at, "sum_squared_weights", r.sum_squared_weights) ||
          !read.real(one, at, "xsec_nb", r.cross_section_nb) ||
          !read.real(one, at, "error_nb", r.error_nb))
        return false;
      // The events inside a selection are a subset of the run's events, so a larger count means
      // the summary contradicts itself.
      if (r.events > s.events)
        return read.refuse(at + "events", "is " + std::to_string(r.events) +
                                              ", more than the job's " + std::to_string(s.events) +
                                              " events");
      if (const auto spread = one.find("spread"); spread != one.end()) {
        if (!spread->is_array()) return read.refuse(at + "spread", "is not a list");
        for (size_t k = 0; k < spread->size(); ++k) {
          model_result m;
          if (!read.model((*spread)[k], at + "spread." + std::to_string(k), m)) return false;
          r.spread.push_back(std::move(m));
        }
      }
      if (const auto against = one.find("against"); against != one.end()) {
        const std::string path = at + "against";
        if (r.name.empty()) return read.refuse(path, "belongs to named selections only");
        if (!against->is_object()) return read.refuse(path, "is not an object");
        // Read here rather than with read.model because the keys differ: the other selection's
        // name is under "selection", and there is no "slot", which stays 0.
        model_result m;
        const std::string in = path + ".";
        if (!read.text(*against, in, "selection", m.model) || !read.real(*against, in, "sum_weights", m.sum_weights) ||
            !read.amount(*against, in, "sum_squared_weights", m.sum_squared_weights) ||
            !read.amount(*against, in, "sum_squared_differences", m.sum_squared_differences) ||
            !read.real(*against, in, "xsec_nb", m.cross_section_nb) ||
            !read.amount(*against, in, "error_nb", m.error_nb) ||
            !read.real(*against, in, "difference_nb", m.difference_nb) ||
            !read.amount(*against, in, "difference_error_nb", m.difference_error_nb))
          return false;
        // The other selection's name obeys the same rules as a selection's own; whether a
        // selection of that name is in the list is not checked here.
        if (!read.name(m.model, in + "selection")) return false;
        r.against = m;
      }
      if (const auto histograms = one.find("distributions"); histograms != one.end()) {
        if (r.name.empty()) return read.refuse(at + "distributions", "belong to named selections only");
        if (!histograms->is_array()) return read.refuse(at + "distributions", "is not a list");
        for (size_t k = 0; k < histograms->size(); ++k) {
          histogram h;
          // A separate string for the histogram's own reason, which refuse then joins to the path
          // of the failing list element.
          std::string why;
          if (!histogram_from_json(nlohmann::json((*histograms)[k]), h, why))
            return read.refuse(at + "distributions." + std::to_string(k), why);
          // Names must be unique within one selection; two selections may each have a histogram of
          // the same name.
          for (const histogram& other : r.distributions)
            if (other.name() == h.name())
              return read.refuse(at + "distributions." + std::to_string(k), "repeats the histogram " + h.name());
          r.distributions.push_back(std::move(h));
        }
      }
      s.selections.push_back(std::move(r));
    }
  }
  // Without "complete" (summaries written before it was kept) the run was.
  if (const auto complete = j.find("complete"); complete != j.end()) {
    if (!complete->is_boolean()) return read.refuse("complete", "is not true or false");
    s.complete = complete->get<bool>();
  }
  if (const auto run = j.find("run"); run != j.end() && !run->is_null()) {
    if (!run->is_object()) return read.refuse("run", "is not an object");
    // The record is kept whole without looking at its members, so finiteness is the one thing
    // checked inside it.
    if (!read.finite_inside(*run, "run")) return false;
    s.run = *run;
  }
  // Reached only when every check has passed; this is the single place where the caller's summary
  // is written.
  out = std::move(s);
  return true;
}

}  // namespace quorix::tools
