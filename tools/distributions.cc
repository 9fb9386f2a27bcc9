// Histograms of weighted events with their JSON (nlohmann-json, numbers that
// read back to the same doubles) and YODA text; the reader checks every key
// for type, range and length and names the first one it refuses.
#include "tools/distributions.h"

#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

#include "tools/json_text.h"
#include "tools/summary.h"

namespace quorix::tools {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The characters a name may hold: those of a YODA path element.
bool safe_character(char c) {
  // The plain comparisons do not depend on the locale. The bytes of a letter outside ASCII fail
  // all of them, so "é" in UTF-8 counts as two refused characters.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

bool same_bits(double a, double b) {
  // Stricter than ==: it tells -0.0 from 0.0. Histograms are added bin by bin, so their ranges
  // have to be the same doubles, not just close ones.
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::string in_quotes(const std::string& name) { return "\"" + printable(name) + "\""; }

// The members of one JSON object read with their checks; `why` gets
// `owner` and the key of the first refusal.
class member_reader {
 public:
  // Keeps its own copy of the owner but only a reference to why, which must outlive the reader.
  // The methods write why only when they refuse. An output may already be changed by then, so
  // callers use it only after success.
  member_reader(const std::string& owner, std::string& why) : owner_(owner), why_(why) {}

  // key is what is looked up in this object, path is what the message shows, such as "sumw" and
  // "contents.sumw". The pointer returned points into the document and holds only as long as that
  // is unchanged; null means that why has been set.
  const json* find(const json& object, const std::string& path, const std::string& key) {
    const auto found = object.find(key);
    if (found == object.end()) {
      why_ = owner_ + ": no field \"" + path + "\"";
      return nullptr;
    }
    return &*found;
  }
  bool text(const json& object, const std::string& key, std::string& out) {
    const json* v = find(object, key, key);
    if (v == nullptr) return false;
    if (!v->is_string()) return refuse_path(key, "is not text");
    out = v->get<std::string>();
    return true;
  }
  // A whole number in [least, most].
  bool integer(const json& v, const std::string& path, int64_t least, int64_t most, int64_t& out) {
    // The parser stores whole numbers without a minus sign as unsigned, up to 2^64 - 1. Comparing
    // before the cast refuses 9223372036854775808 as too large instead of turning it negative. It
    // needs a most that is not negative.
    if (v.is_number_unsigned()) {
      if (v.get<uint64_t>() > static_cast<uint64_t>(most))
        return refuse_path(path, "is " + v.dump() + ", above " + std::to_string(most));
      out = static_cast<int64_t>(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
      // Negative numbers from the parser arrive here.
      out = v.get<int64_t>();
    } else {
      // Reached also by 3.0, which the parser keeps as a double, and by whole numbers too long for
      // 64 bits, which it turns into doubles.
      return refuse_path(path, "is not a whole number (" + printable(v.dump()) + ")");
    }
    if (out < least) {
      if (least == 0) return refuse_path(path, "is negative (" + v.dump() + ")");
      return refuse_path(path, "is " + v.dump() + ", below " + std::to_string(least));
    }
    if (out > most) return refuse_path(path, "is " + v.dump() + ", above " + std::to_string(most));
    return true;
  }
  bool real(const json& v, const std::string& path, bool not_negative, double& out) {
    if (!v.is_number()) return refuse_path(path, "is not a number (" + printable(v.dump()) + ")");
    out = v.get<double>();
    // JSON text has no infinity or NaN, but histogram_from_json also accepts a document built in
    // memory, where a double can hold either.
    if (!std::isfinite(out)) return refuse_path(path, "is not a finite number");
    if (not_negative && out < 0) return refuse_path(path, "is negative (" + v.dump() + ")");
    return true;
  }
  bool sums(const json& object, const std::string& key, bool with_moments, bin_sums& out) {
    const json* v = find(object, key, key);
    if (v == nullptr) return false;
    if (!v->is_object()) return refuse_path(key, "is not an object");
    // The || chain stops at the first member that is missing or refused, so why names that one and
    // the later ones are not read. On failure out may be partly filled.
    const json* m;
    if ((m = find(*v, key + ".entries", "entries")) == nullptr ||
        !integer(*m, key + ".entries", 0, std::numeric_limits<int64_t>::max(), out.entries) ||
        (m = find(*v, key + ".sumw", "sumw")) == nullptr ||
        !real(*m, key + ".sumw", false, out.sumw) ||
        (m = find(*v, key + ".sumw2", "sumw2")) == nullptr ||
        !real(*m, key + ".sumw2", true, out.sumw2))
      return false;
    // The NaN sums are read without moments, matching sums_json, because NaN values of x have no
    // usable sum of w*x.
    if (!with_moments) return true;
    return (m = find(*v, key + ".sumwx", "sumwx")) != nullptr &&
           real(*m, key + ".sumwx", false, out.sumwx) &&
           (m = find(*v, key + ".sumwx2", "sumwx2")) != nullptr &&
           real(*m, key + ".sumwx2", false, out.sumwx2);
  }
  // The array `path` with `length` elements.
  const json* array(const json& object, const std::string& path, const std::string& key,
                    size_t length) {
    const json* v = find(object, path, key);
    if (v == nullptr) return nullptr;
    if (!v->is_array()) {
      refuse_path(path, "is not an array");
      return nullptr;
    }
    // The exact length is demanded so that histogram_from_json can index all five arrays with the
    // same i up to n.
    if (v->size() != length) {
      refuse_path(path,
                  "has " + std::to_string(v->size()) + " values, not " + std::to_string(length));
      return nullptr;
    }
    return v;
  }
  // Returns false so that a check can refuse and return in one statement; array() drops that
  // result because it has to return a null pointer.
  bool refuse_path(const std::string& path, const std::string& reason) {
    why_ = owner_ + ": field \"" + path + "\" " + reason;
    return false;
  }
  bool refuse(const std::string& reason) {
    why_ = owner_ + ": " + reason;
    return false;
  }

 private:
  std::string owner_;
  std::string& why_;
};

// The keys written here are the ones member_reader::sums looks for, and with_moments has to be the
// same on both sides: false for the NaN sums, true for the rest.
ordered_json sums_json(const bin_sums& s, bool with_moments) {
  ordered_json j = ordered_json::object();
  j["entries"] = s.entries;
  j["sumw"] = s.sumw;
  j["sumw2"] = s.sumw2;
  if (with_moments) {
    j["sumwx"] = s.sumwx;
    j["sumwx2"] = s.sumwx2;
  }
  return j;
}

// sigma and its error (nb) of one set of sums.
ordered_json sigma_pair(const bin_sums& s, double scale_nb) {
  // The error of a sum of weights is the root of the sum of their squares. Weights 1 and 2 with a
  // scale of 0.5 give sumw 3 and sumw2 5, hence 1.5 +- 1.118 nb.
  return ordered_json::array({scale_nb * s.sumw, scale_nb * std::sqrt(s.sumw2)});
}

// The text parsed into a document; false with the byte where it breaks, the
// nesting that is too deep, or a key that an object repeats (the parser
// would keep the last silently).
bool parse_document(std::string_view text, json& document, std::string& why) {
  if (text.size() > most_distributions_bytes) {
    why = "the text is larger than " + std::to_string(most_distributions_bytes >> 20) + " MiB";
    return false;
  }
  size_t deep = 0;
  // Runs on the raw text, so text nested too deeply is refused before the parser builds anything
  // from it.
  if (!nesting_within_limit(text, most_distributions_depth, deep)) {
    why = "nested deeper than " + std::to_string(most_distributions_depth) + " levels at byte " +
          std::to_string(deep);
    return false;
  }
  // A stack that follows the nesting, so equal keys in different objects do not clash. Arrays push
  // a set as well, though it stays empty, to keep each end event paired with its start.
  std::vector<std::set<std::string>> keys;  // of each open object or array
  std::string repeated;
  const json::parser_callback_t note = [&](int, json::parse_event_t event, json& parsed) {
    using event_t = json::parse_event_t;
    if (event == event_t::object_start || event == event_t::array_start) {
      keys.emplace_back();
    } else if (event == event_t::object_end || event == event_t::array_end) {
      if (!keys.empty()) keys.pop_back();
    } else if (event == event_t::key && !keys.empty()) {
      const std::string& key = parsed.get_ref<const std::string&>();
      // Only the first repeated key is kept. The callback lets the parse run on, so a syntax error
      // further down is reported in preference to the repeat, which is tested after the parse.
      if (!keys.back().insert(key).second && repeated.empty()) repeated = key;
    }
    return true;
  };
  // json::exception is the base of the other two types, so its handler has to come last or it
  // would take their cases.
  try {
    document = json::parse(text.begin(), text.end(), note);
  } catch (const json::parse_error& e) {
    why = "not valid JSON at byte " + std::to_string(e.byte) + ": " + parser_message(e.what());
    return false;
  } catch (const json::out_of_range& e) {
    // A number too large for a double; the library's message quotes it.
    const std::string message = e.what();
    // For a message with '1e999' in it this cuts out 1e999. Without a quote both positions are
    // npos, and with a single one they are equal, so the test below falls back to the general
    // wording.
    const size_t open_quote = message.find('\''), close_quote = message.rfind('\'');
    why = "not valid JSON: the number " +
          (open_quote < close_quote
               ? printable(message.substr(open_quote + 1, close_quote - open_quote - 1))
               : std::string("in it")) +
          " is too large for a double";
    return false;
  } catch (const json::exception& e) {
    why = "not valid JSON: " + parser_message(e.what());
    return false;
  }
  if (!repeated.empty()) {
    why = "the field \"" + printable(repeated) + "\" appears twice in one object";
    return false;
  }
  if (!document.is_object()) {
    why = "not a JSON object";
    return false;
  }
  return true;
}

// The name as a YODA path element: characters outside [A-Za-z0-9_.-] as
// '_', an empty name as "_".
std::string path_element(const std::string& name) {
  // Works byte by byte, so the length stays the same: "theta (e-)" becomes "theta__e-_". A name
  // that distribution_name_is_safe accepts passes through unchanged.
  std::string out = name.empty() ? "_" : name;
  for (char& c : out)
    if (!safe_character(c)) c = '_';
  return out;
}

// The sums of one YODA line, scaled to nb, each after a tab.
void append_scaled(std::string& out, const bin_sums& s, double scale, double scale2) {
  // sumw2 holds squared weights and so takes the squared scale, while sumwx and sumwx2 are linear
  // in the weight and take the plain one. With a scale of 0.5, a sumw of 3 becomes 1.5 and a sumw2
  // of 5 becomes 1.25.
  out += json_number(s.sumw * scale) + "\t" + json_number(s.sumw2 * scale2) + "\t" +
         json_number(s.sumwx * scale) + "\t" + json_number(s.sumwx2 * scale) + "\t" +
         std::to_string(s.entries) + "\n";
}

}  // namespace

// Returns the first problem as text, or an empty string for a usable binning. The histogram
// constructor throws on this text, and histogram_from_json asks first so that a bad document gives
// a refusal instead of an exception.
std::string binning_problem(const binning& b) {
  if (b.bins <= 0 || b.bins > most_histogram_bins)
    return "bins is " + std::to_string(b.bins) + ", not 1.." + std::to_string(most_histogram_bins);
  if (!std::isfinite(b.min)) return "min is not a finite number";
  if (!std::isfinite(b.max)) return "max is not a finite number";
  if (!(b.min < b.max))
    return "min " + json_number(b.min) + " is not below max " + json_number(b.max);
  // Two finite limits can still lie too far apart: from -1e308 to 1e308 the difference overflows
  // to infinity, and bin_edge could not compute with it.
  if (!std::isfinite(b.max - b.min)) return "max - min is not a finite number";
  double previous = b.min;
  for (int32_t i = 1; i <= b.bins; ++i) {
    const double e = bin_edge(b, i);
    // Each edge must lie above the one before, or a bin would have no width and histogram_json
    // would divide by zero. Eight bins from 1e16 to 1e16 + 4 fail at once: the first step of 0.5
    // is lost because doubles there are 2 apart.
    if (!(e > previous))
      return "the bins are narrower than a double's spacing at " + json_number(previous);
    previous = e;
  }
  return "";
}

double bin_edge(const binning& b, int32_t i) {
  // The two ends are returned as given rather than computed, so rounding cannot shift the limits
  // of the histogram. Inside, 4 bins over [0, 1) put edge 3 at 0 + 1 * 3 / 4 = 0.75.
  if (i <= 0) return b.min;
  if (i >= b.bins) return b.max;
  return b.min + (b.max - b.min) * i / b.bins;
}

histogram::histogram(std::string name, std::string label, const binning& b)
    : name_(std::move(name)), label_(std::move(label)), binning_(b) {
  const std::string problem = binning_problem(b);
  // The check comes before the division and the allocations below, which rely on a positive number
  // of bins and on min < max. The message uses name_ because name has been moved from.
  if (!problem.empty())
    throw std::invalid_argument("histogram " + in_quotes(name_) + ": " + problem);
  min_ = b.min;
  max_ = b.max;
  bins_count_ = b.bins;
  // Bins per unit of x: 4 bins over [0, 2) give 2.
  per_unit_ = b.bins / (b.max - b.min);
  // One edge more than there are bins, so that bin i lies between edges_[i] and edges_[i + 1].
  edges_.resize(static_cast<size_t>(b.bins) + 1);
  for (int32_t i = 0; i <= b.bins; ++i) edges_[i] = bin_edge(b, i);
  bins_.assign(static_cast<size_t>(b.bins), bin_sums{});
}

// Adds the other histogram's sums to this one. Both checks come before the first addition, so a
// refusal leaves this histogram as it was. The labels are not compared, and this one keeps its
// own.
bool histogram::add(const histogram& other, std::string& why) {
  if (other.name_ != name_) {
    why = "histogram " + in_quotes(name_) + ": cannot add histogram " + in_quotes(other.name_);
    return false;
  }
  const binning& a = binning_;
  const binning& b = other.binning_;
  if (a.bins != b.bins || !same_bits(a.min, b.min) || !same_bits(a.max, b.max)) {
    why = "histogram " + in_quotes(name_) + ": binning " + std::to_string(b.bins) + " over [" +
          json_number(b.min) + ", " + json_number(b.max) + ") differs from " +
          std::to_string(a.bins) + " over [" + json_number(a.min) + ", " + json_number(a.max) + ")";
    return false;
  }
  // Each member is a plain sum over events, squares and moments included, so adding member by
  // member gives the sums of both sets of events together. An average or an error stored here
  // could not be merged this way.
  const auto add_sums = [](bin_sums& to, const bin_sums& from) {
    to.entries += from.entries;
    to.sumw += from.sumw;
    to.sumw2 += from.sumw2;
    to.sumwx += from.sumwx;
    to.sumwx2 += from.sumwx2;
  };
  for (size_t i = 0; i < bins_.size(); ++i) add_sums(bins_[i], other.bins_[i]);
  add_sums(underflow_, other.underflow_);
  add_sums(overflow_, other.overflow_);
  add_sums(nan_, other.nan_);
  add_sums(total_, other.total_);
  return true;
}

// Writes the raw sums, from which histogram_from_json rebuilds the histogram, and under "nb" the
// values derived from them with scale_nb. The reader does not look at "nb", so a change there
// alone does not alter what is read back.
ordered_json histogram_json(const histogram& h, double scale_nb) {
  const int32_t n = h.bins().bins;
  ordered_json j = ordered_json::object();
  j["name"] = h.name();
  j["label"] = h.label();
  j["bins"] = n;
  j["min"] = h.bins().min;
  j["max"] = h.bins().max;
  ordered_json entries = ordered_json::array(), sumw = ordered_json::array(),
               sumw2 = ordered_json::array(), sumwx = ordered_json::array(),
               sumwx2 = ordered_json::array();
  ordered_json edges = ordered_json::array(), sigma = ordered_json::array(),
               error = ordered_json::array(), dsigma = ordered_json::array(),
               dsigma_error = ordered_json::array();
  for (int32_t i = 0; i < n; ++i) {
    const bin_sums& s = h.contents()[i];
    entries.push_back(s.entries);
    sumw.push_back(s.sumw);
    sumw2.push_back(s.sumw2);
    sumwx.push_back(s.sumwx);
    sumwx2.push_back(s.sumwx2);
    // The width comes from the stored edges and is above zero, since the constructor refuses bins
    // without width.
    const double width = h.edge(i + 1) - h.edge(i);
    const double bin_sigma = scale_nb * s.sumw, bin_error = scale_nb * std::sqrt(s.sumw2);
    edges.push_back(h.edge(i));
    sigma.push_back(bin_sigma);
    error.push_back(bin_error);
    // A density: 6 nb in a bin 0.5 wide give 12 nb per unit of x. The error is divided by the same
    // width.
    dsigma.push_back(bin_sigma / width);
    dsigma_error.push_back(bin_error / width);
  }
  if (n > 0) edges.push_back(h.edge(n));  // a default histogram has none
  ordered_json contents = ordered_json::object();
  contents["entries"] = std::move(entries);
  contents["sumw"] = std::move(sumw);
  contents["sumw2"] = std::move(sumw2);
  contents["sumwx"] = std::move(sumwx);
  contents["sumwx2"] = std::move(sumwx2);
  j["contents"] = std::move(contents);
  j["underflow"] = sums_json(h.underflow(), true);
  j["overflow"] = sums_json(h.overflow(), true);
  j["nan"] = sums_json(h.nan(), false);
  j["total"] = sums_json(h.total(), true);
  ordered_json nb = ordered_json::object();
  nb["edges"] = std::move(edges);
  nb["sigma"] = std::move(sigma);
  nb["error"] = std::move(error);
  nb["dsigma_dx"] = std::move(dsigma);
  nb["dsigma_dx_error"] = std::move(dsigma_error);
  // Underflow, overflow and total are pairs of sigma and error without a density, as they have no
  // bin width. The NaN sums appear only in raw form above.
  nb["underflow"] = sigma_pair(h.underflow(), scale_nb);
  nb["overflow"] = sigma_pair(h.overflow(), scale_nb);
  nb["total"] = sigma_pair(h.total(), scale_nb);
  j["nb"] = std::move(nb);
  return j;
}

// Builds the histogram in local variables and assigns out at the very end, so a refusal leaves out
// unchanged. Members it does not know are ignored.
bool histogram_from_json(const json& j, histogram& out, std::string& why) {
  if (!j.is_object()) {
    why = "a histogram is not an object";
    return false;
  }
  std::string name, label;
  {
    // Until the name has been read, messages can only speak of "a histogram"; from then on the
    // second reader quotes the name.
    member_reader unnamed("a histogram", why);
    if (!unnamed.text(j, "name", name)) return false;
  }
  member_reader read("histogram " + in_quotes(name), why);
  if (!distribution_name_is_safe(name))
    return read.refuse("the name holds characters outside [A-Za-z0-9_.-] or is empty");
  int64_t bins = 0;
  binning b;
  const json* v = nullptr;
  if (!read.text(j, "label", label) || (v = read.find(j, "bins", "bins")) == nullptr ||
      !read.integer(*v, "bins", 1, most_histogram_bins, bins) ||
      (v = read.find(j, "min", "min")) == nullptr || !read.real(*v, "min", false, b.min) ||
      (v = read.find(j, "max", "max")) == nullptr || !read.real(*v, "max", false, b.max))
    return false;
  // integer() has already held bins to 1..most_histogram_bins, so the narrowing comes after the
  // range check.
  b.bins = static_cast<int32_t>(bins);
  const std::string problem = binning_problem(b);
  if (!problem.empty()) return read.refuse(problem);
  const json* contents = read.find(j, "contents", "contents");
  if (contents == nullptr) return false;
  if (!contents->is_object()) return read.refuse_path("contents", "is not an object");
  const size_t n = static_cast<size_t>(bins);
  std::vector<bin_sums> sums(n);
  const json *entries = nullptr, *sumw = nullptr, *sumw2 = nullptr, *sumwx = nullptr,
             *sumwx2 = nullptr;
  if ((entries = read.array(*contents, "contents.entries", "entries", n)) == nullptr ||
      (sumw = read.array(*contents, "contents.sumw", "sumw", n)) == nullptr ||
      (sumw2 = read.array(*contents, "contents.sumw2", "sumw2", n)) == nullptr ||
      (sumwx = read.array(*contents, "contents.sumwx", "sumwx", n)) == nullptr ||
      (sumwx2 = read.array(*contents, "contents.sumwx2", "sumwx2", n)) == nullptr)
    return false;
  // Entries of the bins, underflow and overflow added without overflowing.
  uint64_t counted = 0;
  bool counted_overflows = false;
  // The flag is kept with |= because the sum wraps around on overflow and a later addition that
  // fits would otherwise clear the sign of it. The cast is sound because each count was read with
  // a lower limit of 0.
  const auto count = [&](int64_t e) {
    counted_overflows |= __builtin_add_overflow(counted, static_cast<uint64_t>(e), &counted);
  };
  for (size_t i = 0; i < n; ++i) {
    // Gives the element its place in the message, as in "contents.sumw.3".
    const std::string at = "." + std::to_string(i);
    bin_sums& s = sums[i];
    if (!read.integer((*entries)[i], "contents.entries" + at, 0,
                      std::numeric_limits<int64_t>::max(), s.entries) ||
        !read.real((*sumw)[i], "contents.sumw" + at, false, s.sumw) ||
        !read.real((*sumw2)[i], "contents.sumw2" + at, true, s.sumw2) ||
        !read.real((*sumwx)[i], "contents.sumwx" + at, false, s.sumwx) ||
        !read.real((*sumwx2)[i], "contents.sumwx2" + at, false, s.sumwx2))
      return false;
    count(s.entries);
  }
  bin_sums underflow, overflow, nan, total;
  if (!read.sums(j, "underflow", true, underflow) || !read.sums(j, "overflow", true, overflow) ||
      !read.sums(j, "nan", false, nan) || !read.sums(j, "total", true, total))
    return false;
  // The NaN entries are left out because the total does not include them. Bins with 5 and 7
  // entries, an underflow of 1 and an overflow of 2 need a total of 15, whatever the NaN count is.
  count(underflow.entries);
  count(overflow.entries);
  if (counted_overflows || counted != static_cast<uint64_t>(total.entries))
    return read.refuse_path("total.entries",
                            "is " + std::to_string(total.entries) +
                                ", not the entries of the bins, underflow and overflow");
  // The constructor lays out the edges and zero sums, then the parsed sums take their place; sums
  // has n elements, as many as the bins it replaces.
  histogram h(name, label, b);
  h.bins_ = std::move(sums);
  h.underflow_ = underflow;
  h.overflow_ = overflow;
  h.nan_ = nan;
  h.total_ = total;
  out = std::move(h);
  return true;
}

bool distribution_name_is_safe(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!safe_character(c)) return false;
  return true;
}

// Puts scale_nb beside the unscaled sums of its histograms, so that parse_distributions gets both
// back without having to undo a scaling.
ordered_json distributions_document(const std::vector<selection_distributions>& sets) {
  ordered_json list = ordered_json::array();
  for (const selection_distributions& set : sets) {
    ordered_json one = ordered_json::object();
    one["selection"] = set.selection;
    one["scale_nb"] = set.scale_nb;
    ordered_json histograms = ordered_json::array();
    for (const histogram& h : set.histograms) histograms.push_back(histogram_json(h, set.scale_nb));
    one["histograms"] = std::move(histograms);
    list.push_back(std::move(one));
  }
  ordered_json document = ordered_json::object();
  document["distributions"] = std::move(list);
  return document;
}

std::string distributions_json(const std::vector<selection_distributions>& sets) {
  // With the replace handler a label that is not valid UTF-8 gets U+FFFD in place of the bad
  // bytes, where dump would otherwise throw.
  return distributions_document(sets).dump(2, ' ', false, ordered_json::error_handler_t::replace) +
         "\n";
}

// Accepts the whole document or nothing: the sets are gathered locally and out is replaced only
// after the last check, so a refusal keeps the caller's old contents.
bool parse_distributions(std::string_view text, std::vector<selection_distributions>& out,
                         std::string& why) {
  json document;
  if (!parse_document(text, document, why)) return false;
  const auto list = document.find("distributions");
  if (list == document.end()) {
    why = "no field \"distributions\"";
    return false;
  }
  if (!list->is_array()) {
    why = "the field \"distributions\" is not an array";
    return false;
  }
  std::vector<selection_distributions> sets;
  std::set<std::string> selections;
  for (size_t k = 0; k < list->size(); ++k) {
    const json& one = (*list)[k];
    selection_distributions set;
    {
      // This reader goes by the position in the list, counted from 0, because the selection's name
      // is not known yet.
      member_reader unnamed("selection " + std::to_string(k), why);
      if (!one.is_object()) return unnamed.refuse("is not an object");
      if (!unnamed.text(one, "selection", set.selection)) return false;
    }
    member_reader read("selection " + in_quotes(set.selection), why);
    if (!distribution_name_is_safe(set.selection))
      return read.refuse("the name holds characters outside [A-Za-z0-9_.-] or is empty");
    // insert reports false for a name already present, which makes the selection names unique in
    // the document.
    if (!selections.insert(set.selection).second) return read.refuse("appears twice");
    const json* v = read.find(one, "scale_nb", "scale_nb");
    if (v == nullptr || !read.real(*v, "scale_nb", true, set.scale_nb)) return false;
    const json* histograms = read.find(one, "histograms", "histograms");
    if (histograms == nullptr) return false;
    if (!histograms->is_array()) return read.refuse_path("histograms", "is not an array");
    // A new set for each selection: a histogram name may come back under another selection, but
    // not twice under the same one.
    std::set<std::string> names;
    for (const json& h : *histograms) {
      histogram read_one;
      if (!histogram_from_json(h, read_one, why)) {
        // Puts the selection in front of the reason already in why, so that the message leads from
        // the selection to the histogram and its field.
        why = "selection " + in_quotes(set.selection) + ": " + why;
        return false;
      }
      if (!names.insert(read_one.name()).second)
        return read.refuse("histogram " + in_quotes(read_one.name()) + " appears twice");
      set.histograms.push_back(std::move(read_one));
    }
    sets.push_back(std::move(set));
  }
  out = std::move(sets);
  return true;
}

bool read_distributions(const std::string& path, std::vector<selection_distributions>& sets,
                        std::string& why) {
  const std::string too_large =
      "it is larger than " + std::to_string(most_distributions_bytes >> 20) + " MiB";
  struct stat status;
  // Must come before the file is opened, since the type decides whether opening it is harmless.
  // stat follows symbolic links, so a link to a regular file is accepted.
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
  // Refuses a large file before reading it. The size can change afterwards, which is why the loop
  // below checks the limit again.
  if (static_cast<uint64_t>(status.st_size) > most_distributions_bytes) {
    why = too_large;
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    why = "cannot read it";
    return false;
  }
  // In pieces, so that a file that grows while it is read stays bounded.
  std::string text;
  char piece[65536];
  // The last piece is usually short and makes read() fail, so gcount() is needed to keep it: 70000
  // bytes arrive as 65536 and then 4464. The next read yields nothing and ends the loop.
  while (file.read(piece, sizeof piece) || file.gcount() > 0) {
    text.append(piece, static_cast<size_t>(file.gcount()));
    if (text.size() > most_distributions_bytes) {
      why = too_large;
      return false;
    }
  }
  // Only bad() marks a read error here. The end of the file sets the fail and eof bits too, so
  // testing those would refuse every file.
  if (file.bad()) {
    why = "cannot read it";
    return false;
  }
  return parse_distributions(text, sets, why);
}

// Writes one YODA block per histogram, with all sums scaled to nb. The NaN sums get no line.
std::string yoda_text(const std::vector<selection_distributions>& sets) {
  std::string out;
  for (const selection_distributions& set : sets) {
    const double scale = set.scale_nb, scale2 = set.scale_nb * set.scale_nb;
    const std::string folder = "/QUORIX/" + path_element(set.selection) + "/";
    for (const histogram& h : set.histograms) {
      const std::string path = folder + path_element(h.name());
      std::string title = h.label();
      // A line break in the label would split the title over two lines of a format that is read
      // line by line. Only this copy is changed; the JSON keeps the label as it is.
      for (char& c : title)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
      const bin_sums& t = h.total();
      const double area = t.sumw * scale;
      out += "BEGIN YODA_HISTO1D_V2 " + path + "\n";
      out += "Path: " + path + "\n";
      out += "ScaledBy: " + json_number(scale) + "\n";
      out += "Title: " + title + "\n";
      out += "Type: Histo1D\n---\n";
      // The scale cancels in the mean: a sumw of 4 and a sumwx of 10 give 2.5 for any scale but
      // zero. A zero area, from no events, cancelling weights or a zero scale, is written as nan
      // instead of being divided by.
      out += "# Mean: " + (area == 0 ? std::string("nan") : json_number(t.sumwx * scale / area)) +
             "\n";
      out += "# Area: " + json_number(area) + "\n";
      out += "# ID\t ID\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n";
      out += "Total   \tTotal   \t";
      append_scaled(out, t, scale, scale2);
      out += "Underflow\tUnderflow\t";
      append_scaled(out, h.underflow(), scale, scale2);
      out += "Overflow\tOverflow\t";
      append_scaled(out, h.overflow(), scale, scale2);
      out += "# xlow\t xhigh\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n";
      // Neighbouring bins print the same stored edge, so the upper limit of one line and the lower
      // limit of the next are identical text.
      for (int32_t i = 0; i < h.bins().bins; ++i) {
        out += json_number(h.edge(i)) + "\t" + json_number(h.edge(i + 1)) + "\t";
        append_scaled(out, h.contents()[i], scale, scale2);
      }
      out += "END YODA_HISTO1D_V2\n\n";
    }
  }
  return out;
}

}  // namespace quorix::tools
