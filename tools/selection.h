// Event selections of small-angle luminometers, evaluated on each event of
// the quorix program: the outgoing e- and e+ (bare) or their clusters with
// the photons around them (calo) inside an angular range on opposite sides,
// and an energy cut z > zmin; with the cross-section inside each selection.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quorix.h"
#include "tools/generation_range.h"
#include "tools/summary.h"
#include "tools/theory_spread.h"

namespace quorix::tools {

enum class selection_kind { bare, calo };

// "bare" or "calo", and back; false for another word.  Inline, so that the
// option parser stands alone.
inline const char* selection_kind_name(selection_kind kind) {
  return kind == selection_kind::bare ? "bare" : "calo";
}
inline bool selection_kind_of(std::string_view word, selection_kind& kind) {
  if (word != "bare" && word != "calo") return false;
  kind = word == "bare" ? selection_kind::bare : selection_kind::calo;
  return true;
}

constexpr double default_zmin = 0.5;

// The smallest energy cut of the selections (1 without any).
inline double smallest_zmin(const std::vector<double>& zmins) {
  double smallest = 1;
  for (const double z : zmins) smallest = z < smallest ? z : smallest;
  return smallest;
}
constexpr double default_cone = 0.010;  // rad

// One selection without its energy cut.  Each lepton's angle is taken from
// its own incoming beam: the e- from P1's direction, the e+ from Q1's.
struct selection_cuts {
  selection_kind kind = selection_kind::bare;
  angle_range theta;        // rad: both sides, or the e+ side when asymmetric
  bool asymmetric = false;  // the e- side has the narrow range
  angle_range narrow;       // rad, the e- side of an asymmetric selection
  double cone = 0;          // rad, calo: photons this close to a lepton join it
};

// What a selection cuts on in one event.
struct selection_variables {
  bool final_state = false;                       // false for an event with its beams only
  double theta_electron = 0, theta_positron = 0;  // rad, from the own beam
  double z = 0;
};

// The space angle between the three-momenta of two four-vectors (rad), from
// atan2(|a x b|, a.b), which keeps its precision at small angles.
double space_angle(const double* a, const double* b);

// The variables of an event held as MOMSET holds it (the record itself or
// one built by hand).  bare: z = (P2+Q2)**2 / (P1+Q1)**2.  calo: every
// photon within `cone` of a lepton joins the nearer lepton's cluster (the
// e-'s when both are equally near); angles from the clusters' summed
// three-momenta, z = E1 E2 / E_beam**2 with E_beam the energy of P1.
selection_variables bare_variables(const quorix_momset& event);
// Whether the space angle between a and b is at most `cone`.  Below pi/2
// the angle is within the cone where |a x b| <= tan(cone) a.b; that test
// decides unless the two sides agree to 1e-9, when the angle itself does.
class cone_test {
 public:
  explicit cone_test(double cone)
      : cone_(cone), narrow_(cone < quarter_turn), tangent_(narrow_ ? std::tan(cone) : 0) {}
  bool within(const double* a, const double* b) const;

 private:
  static constexpr double quarter_turn = 1.5707963267948966;
  static constexpr double margin = 1e-9;
  double cone_;
  bool narrow_;
  double tangent_;
};

// calo's clusters: every photon within `cone` of a lepton as generated is
// added to the nearer one's four-momentum in `electron` or `positron` (which
// start as P2 and Q2); whether each grew.
void calo_clusters(const quorix_momset& event, double cone, double* electron, double* positron,
                   bool* electron_grew = nullptr, bool* positron_grew = nullptr);
// The same with the cone's test made once for many events.
void calo_clusters(const quorix_momset& event, const cone_test& test, double* electron, double* positron,
                   bool* electron_grew = nullptr, bool* positron_grew = nullptr);
selection_variables calo_variables(const quorix_momset& event, double cone);

// Both sides inside their closed ranges and z > zmin.
bool passes(const selection_cuts& cuts, const selection_variables& v, double zmin);

// The cross-section inside a selection and its error.
struct selection_estimate {
  double cross_section_nb = 0, error_nb = 0;
};
// Weighted events: C = sigma_gen N / S, sigma = C S_sel / N, error = C
// sqrt(max(0, S2_sel/N - (S_sel/N)**2) / N).
selection_estimate weighted_selection_estimate(double sigma_gen_nb, int64_t events,
                                               double sum_weights, double selected_weights,
                                               double selected_squared_weights);
// Unweighted events: p = n_sel / N, sigma = p sigma_gen, error**2 = (p
// error_gen)**2 + sigma_gen**2 p (1 - p) / N.
// The same for a generator made of parts (see event_selections::stratify):
// each part's estimate from its own events, added, errors in quadrature.
struct selection_part {
  double sigma_nb = 0;           // the part's cross-section
  int64_t events = 0;            // the part's events
  double sum_weights = 0;        // over all of them
  double selected_weights = 0, selected_squared_weights = 0;
};
selection_estimate stratified_selection_estimate(const selection_part* parts, int count);

selection_estimate unweighted_selection_estimate(double sigma_gen_nb, double error_gen_nb,
                                                 int64_t events, int64_t selected_events);

// The selections of a run, each at every zmin, with their sums.  Set-up
// sizes everything; add() allocates nothing.
class event_selections {
 public:
  event_selections(const std::vector<selection_cuts>& cuts, const std::vector<double>& zmins);

  bool empty() const { return cuts_.empty(); }
  // Evaluates an event of weight `weight`; true when it lies inside at
  // least one selection at one of its zmin.
  // With the theory spread on, `model_weights` holds the event's weights
  // under spread_models.
  bool add(const quorix_momset& event, double weight, const double* model_weights = nullptr);
  // Sums the alternative models' weights too (weighted QUORX4 runs).
  void keep_spread() { spreads_.assign(sums_.size(), spread_sums{}); }

  // A generator that samples its events from two parts and adds the parts'
  // cross-sections (PELTRA: soft events without a photon, hard ones with
  // one) gives them here, sigma_part_nb[0] for events without photons; the
  // weighted results are then those of each part added, their errors in
  // quadrature, each from the spread of the part's own weights.  A
  // selection that takes every event gives back the generator's
  // cross-section and error.
  void stratify(double sigma_without_photons_nb, double sigma_with_photons_nb);

  // One result per selection and zmin, selections in the order given, each
  // with its zmin in the order given.
  std::vector<selection_result> results(bool weighted, double sigma_gen_nb, double error_gen_nb,
                                        int64_t events, double sum_weights) const;

 private:
  struct sums {
    int64_t events = 0;
    double weights = 0, squared_weights = 0;
  };
  std::vector<selection_cuts> cuts_;
  std::vector<double> zmins_;
  std::vector<sums> sums_;  // selection-major: sums_[s * zmins_.size() + z]
  std::vector<spread_sums> spreads_;  // the same places; empty without the spread
  // The same split by the event's part: [0] without photons, [1] with.
  std::vector<sums> part_sums_[2];
  sums all_parts_[2];  // every event of each part
  bool stratified_ = false;
  double sigma_part_nb_[2] = {0, 0};
};

}  // namespace quorix::tools
