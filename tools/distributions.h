// Weighted distributions of the events inside a selection: fixed-width
// histograms of raw weight sums (entries, sum w, sum w^2, sum wx, sum wx^2
// per bin), written as JSON that reads back bit for bit and as YODA text,
// with the cross-section per bin sigma = scale_nb * sum w.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorix::tools {

// Good default binnings, for whoever sets the distributions up:
//   z, s'/s              51 bins over [0, 1.02]: z = 1 lands inside the last
//                        bin [1.00, 1.02), every bin 0.02 wide
//   theta_electron,      40 bins over the selection's own range [theta_min,
//   theta_positron       theta_max] (rad), so that no bin straddles a cut
//   phi                  36 bins over [0, 2 pi) (rad), 10 degrees each
//   acollinearity        50 bins over [0, 0.01] rad (pi - the space angle
//                        between the leptons: small for soft radiation)
//   acoplanarity         50 bins over [0, 0.1] rad (pi - the azimuthal
//                        difference)
//   total photon energy  50 bins over [0, 1] in units of the beam energy
//   photon count         n bins over [-0.5, n - 0.5], each centred on an
//                        integer count (n = 10: 0 to 9 photons, more in the
//                        overflow)

// Fixed-width bins over [min, max): bin i holds edge(i) <= x < edge(i + 1).
struct binning {
  int32_t bins = 0;
  double min = 0, max = 0;
};

// The largest number of bins a histogram may have (and a reader accepts).
constexpr int32_t most_histogram_bins = 100000;

// Empty when the binning is usable: 1..most_histogram_bins bins, finite
// edges, min < max, and every bin at least one double wide (the edges
// strictly increasing); otherwise the reason: "min 1 is not below max 0".
std::string binning_problem(const binning& b);

// Edge i of a binning, 0 <= i <= bins: min + (max - min) i / bins, with
// edge(0) = min and edge(bins) = max exactly.  The division comes last so
// that edges on a round grid come out exact: 1.02 * 50 / 51 is 1.
double bin_edge(const binning& b, int32_t i);

// The sums over the fills of one bin.
struct bin_sums {
  int64_t entries = 0;
  double sumw = 0, sumw2 = 0, sumwx = 0, sumwx2 = 0;
};

// A weighted histogram of one variable.  Every fill lands in exactly one
// place: a bin, the underflow (x < min), the overflow (x >= max, +inf
// included) or, for NaN, the nan sums, which count entries, sumw and sumw2
// only.  The total holds every fill except NaN ones, underflow and overflow
// included.  Infinite x (in the underflow or overflow) adds its weight but
// nothing to sumwx and sumwx2, which stay finite.
class histogram {
 public:
  histogram() = default;
  // Needs binning_problem(b) to be empty (it throws std::invalid_argument
  // with that reason otherwise).  `label` names the axis, unit included:
  // "z", "theta- [rad]".
  histogram(std::string name, std::string label, const binning& b);

  // Adds the weight `w` at `x`; allocates nothing.
  void fill(double x, double w) {
    bin_sums* target;
    if (x >= min_ && x < max_) {
      // The bin by one multiply, then moved until edge(i) <= x < edge(i + 1)
      // holds for the stored edges; the rounding of the multiply never puts
      // x just below max past the last bin.
      int32_t i = static_cast<int32_t>((x - min_) * per_unit_);
      if (i >= bins_count_) i = bins_count_ - 1;
      while (i > 0 && x < edges_[i]) --i;
      while (i + 1 < bins_count_ && x >= edges_[i + 1]) ++i;
      target = &bins_[i];
    } else if (x < min_) {
      target = &underflow_;
    } else if (x >= max_) {
      target = &overflow_;
    } else {
      ++nan_.entries;
      nan_.sumw += w;
      nan_.sumw2 += w * w;
      return;
    }
    const double w2 = w * w;
    target->entries += 1;
    target->sumw += w;
    target->sumw2 += w2;
    total_.entries += 1;
    total_.sumw += w;
    total_.sumw2 += w2;
    if (std::isfinite(x)) {
      const double wx = w * x, wx2 = wx * x;
      target->sumwx += wx;
      target->sumwx2 += wx2;
      total_.sumwx += wx;
      total_.sumwx2 += wx2;
    }
  }

  // Adds the sums of `other`, which must have the same name and the same
  // binning bit for bit; false with a one-line reason naming the histogram
  // otherwise, and nothing added.
  bool add(const histogram& other, std::string& why);

  const std::string& name() const { return name_; }
  const std::string& label() const { return label_; }
  const binning& bins() const { return binning_; }
  // Edge i, 0 <= i <= bins (bin_edge of the binning).
  double edge(int32_t i) const { return edges_[i]; }
  const std::vector<bin_sums>& contents() const { return bins_; }
  const bin_sums& underflow() const { return underflow_; }
  const bin_sums& overflow() const { return overflow_; }
  const bin_sums& nan() const { return nan_; }
  const bin_sums& total() const { return total_; }

 private:
  friend bool histogram_from_json(const nlohmann::json& j, histogram& h, std::string& why);

  std::string name_, label_;
  binning binning_;
  double min_ = 0, max_ = 0, per_unit_ = 0;  // per_unit_ = bins / (max - min)
  int32_t bins_count_ = 0;
  std::vector<double> edges_;  // bins + 1
  std::vector<bin_sums> bins_;
  bin_sums underflow_, overflow_, nan_, total_;
};

// The histogram as JSON: "name", "label", "bins", "min", "max", the raw sums
// ("contents": one array per sum over the bins; "underflow", "overflow",
// "nan", "total": one object each), which a reader adds up over jobs, and
// for a plotting reader "nb": the bin edges, sigma = scale_nb sumw and its
// error scale_nb sqrt(sumw2) per bin, dsigma/dx = sigma / width and its
// error, and sigma with error of the underflow, overflow and total.
nlohmann::ordered_json histogram_json(const histogram& h, double scale_nb);

// Reads a histogram written by histogram_json back bit for bit (its "nb"
// part is derived and not read); false with a one-line reason naming the
// histogram and the key otherwise: missing, of the wrong type, not finite,
// negative where it cannot be (entries, sumw2), a binning that
// binning_problem refuses, an array of the wrong length, or a total whose
// entries are not those of the bins, underflow and overflow.
bool histogram_from_json(const nlohmann::json& j, histogram& h, std::string& why);

// The distributions of one selection: its name (of [A-Za-z0-9_.-] only,
// the YODA path holds it), the nb per unit weight and its histograms.
struct selection_distributions {
  std::string selection;
  double scale_nb = 0;
  std::vector<histogram> histograms;
};

// True when `name` is non-empty and of [A-Za-z0-9_.-] only.
bool distribution_name_is_safe(std::string_view name);

// A run's distributions: {"distributions": [{"selection": ..., "scale_nb":
// ..., "histograms": [...]}, ...]}.
nlohmann::ordered_json distributions_document(const std::vector<selection_distributions>& sets);
// The document as text, two spaces a level, a newline at the end.
std::string distributions_json(const std::vector<selection_distributions>& sets);

// A document larger than this (bytes) or nested deeper than this is
// refused before it is parsed.
constexpr size_t most_distributions_bytes = size_t{256} << 20;
constexpr int most_distributions_depth = 16;

// Reads a document of distributions_document; false with a one-line reason
// otherwise: the byte where the JSON breaks, a key an object repeats, or
// the selection, histogram and key whose value is refused (besides those of
// histogram_from_json: a selection or histogram name that is not safe or
// repeats, a scale_nb that is negative or not finite).
bool parse_distributions(std::string_view text, std::vector<selection_distributions>& sets,
                         std::string& why);

// The same from a file: false with "cannot read it", "it is a directory",
// "it is not a regular file", "it is larger than 256 MiB" or the reason of
// parse_distributions; the caller puts the file's name before it.
bool read_distributions(const std::string& path, std::vector<selection_distributions>& sets,
                        std::string& why);

// The distributions as YODA text, one YODA_HISTO1D_V2 block per histogram
// under the path /QUORIX/<selection>/<name>, the sums scaled to nb as YODA
// scales them (sumw, sumwx and sumwx2 by scale_nb, sumw2 by scale_nb^2),
// every number in its shortest round-trip text.  A character
// outside [A-Za-z0-9_.-] in a name becomes '_' and a control character in
// a label a space, so that the text always parses.
std::string yoda_text(const std::vector<selection_distributions>& sets);

}  // namespace quorix::tools
