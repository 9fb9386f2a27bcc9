// Named event selections of a luminometer as built: each lepton measured on
// its own side from an axis of its own (the z axis, or the outgoing beam line
// when the beams cross at an angle), in the laboratory or in the beams'
// centre-of-mass frame, with azimuthal sectors, each side's energy, the
// acollinearity and acoplanarity and the z or s'/s cut; each with weighted
// distributions of its variables and, for weighted QUORX4 runs, its
// cross-section under the alternative model weights.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorix.h"
#include "tools/distributions.h"
#include "tools/generation_range.h"
#include "tools/selection.h"
#include "tools/theory_spread.h"

namespace quorix::tools {

class lab_frame;

// The variables a named selection cuts on and histograms.
enum class lumi_variable {
  z,               // bare: s'/s of the leptons; calo: E- E+ / (E_beam- E_beam+) of the clusters
  sprime,          // s'/s = (p- + p+)**2 / (P1 + Q1)**2 of the leptons or clusters
  theta_electron,  // rad, from the e- side's axis
  theta_positron,  // rad, from the e+ side's axis
  phi_electron,    // rad in [0, 2 pi), about the e- side's axis
  phi_positron,    // rad in [0, 2 pi), about the e+ side's axis
  acollinearity,   // |theta- - theta+| (rad)
  acoplanarity,    // pi - |phi- - phi+| folded into [0, pi] (rad)
  photon_energy,   // the summed energy of every photon of the event (GeV)
  photons,         // the number of photons of the event
};
constexpr int lumi_variable_count = 10;
const char* lumi_variable_name(lumi_variable v);
// The axis label of a variable's distribution.
const char* lumi_variable_label(lumi_variable v);
bool lumi_variable_of(std::string_view name, lumi_variable& v);

// One side of a luminometer: its angular range from the side's axis, its
// azimuthal sectors about it, and the energy its lepton needs.
struct side_acceptance {
  std::optional<angle_range> theta;  // rad; resolved: always set
  std::vector<angle_range> phi;      // rad, sectors [a, b] with 0 < b - a <= 2 pi; empty: all
  std::optional<double> energy_fraction;  // E > f E_beam of the side's beam
};

// A named selection as the card gives it, and resolved (every range set).
struct named_selection {
  std::string name;  // [A-Za-z0-9_-], at most 64 characters
  selection_kind kind = selection_kind::bare;
  bool centre_of_mass = false;  // evaluated in the beams' centre-of-mass frame
  bool beam_axes = false;       // each side's axis along its outgoing beam line
  side_acceptance electron, positron;
  double cone = default_cone;  // rad, calo
  std::optional<double> zmin, sprime_min;                   // z > zmin, s'/s > sprime_min
  std::optional<double> acollinearity_max, acoplanarity_max;  // rad, <= the maximum
  // Another named selection whose cross-section on the same events this one
  // is compared with: the difference and its error from the events inside
  // exactly one of the two.
  std::optional<std::string> against;
  // The distributions made, each with its bins (unset: resolved to the
  // default binning of the variable).
  struct distribution {
    lumi_variable variable = lumi_variable::z;
    std::optional<binning> bins;
  };
  std::vector<distribution> distributions;
};

bool usable_selection_name(const std::string& name);

// Selection A against B on the same events: with C = sigma_gen N / S,
// sigma_A - sigma_B = C (S_A - S_B) / N and its error
// C sqrt(max(0, D2/N - ((S_A - S_B)/N)**2) / N), D2 the sum of w**2 over the
// events inside exactly one of the two (m.sum_weights is S_B, and
// m.sum_squared_differences D2); unweighted events have w = 1, S = N.
void compare_selections(model_result& m, double sigma_gen_nb, int64_t events, double sum_weights,
                        double own_weights);
// The default bins of a variable for a resolved selection at sqrt(s) (GeV).
binning default_binning(lumi_variable v, const named_selection& s, double sqrt_s);
// Every distribution, each with its default bins.
std::vector<named_selection::distribution> all_distributions();

// The resolved definition as the summary and the run record hold it (the
// card's keys, angles in rad).
nlohmann::ordered_json selection_record(const named_selection& s);

// The variables of one event for one selection.
struct lumi_values {
  bool final_state = false;
  double values[lumi_variable_count] = {};
  double energy_fraction_electron = 0, energy_fraction_positron = 0;
  double operator[](lumi_variable v) const { return values[static_cast<int>(v)]; }
};

// The named selections of a run, with their sums, spreads and
// distributions.  Set-up sizes everything; add() allocates nothing.
class named_selections {
 public:
  // `frame` takes the generator's events into the laboratory (it outlives
  // this); `spread`: whether add() is given the models' weights.
  named_selections(const std::vector<named_selection>& selections, const lab_frame& frame,
                   bool spread);

  bool empty() const { return selections_.empty(); }
  // The variables of a laboratory event for selection i (the event given,
  // whatever add() saw last).
  lumi_values values(size_t i, const quorix_momset& lab_event);
  bool passes(size_t i, const lumi_values& v) const;
  // Evaluates a laboratory event of weight `weight` (and the alternative
  // models' weights when the spread is on); true when it lies inside at
  // least one selection.
  bool add(const quorix_momset& lab_event, double weight, const double* model_weights);
  // PELTRA's two parts, as event_selections::stratify takes them.
  void stratify(double sigma_without_photons_nb, double sigma_with_photons_nb);

  // One result per selection, in the order given, with its distributions.
  std::vector<selection_result> results(bool weighted, double sigma_gen_nb, double error_gen_nb,
                                        int64_t events, double sum_weights) const;

 private:
  struct side_frame {
    double c = 1, s = 0;  // the rotation about y taking the side's nominal axis to its own
    bool turned = false;
  };
  // values() of the event add() is evaluating: its centre-of-mass frame
  // made once for every selection in that frame.
  // azimuths false: phi and the acoplanarity left 0 (no selection of the
  // group needs them).
  lumi_values evaluate(size_t i, const quorix_momset& lab_event, bool azimuths);
  struct sums {
    int64_t events = 0;
    double weights = 0, squared_weights = 0;
  };

  std::vector<named_selection> selections_;
  const lab_frame& frame_;
  bool spread_;
  std::vector<side_frame> electron_frames_, positron_frames_;
  // Selections measured alike (frame, axes, kind, cone) share one
  // evaluation per event: measured_by_[i] is the first such selection.
  std::vector<size_t> measured_by_;
  std::vector<cone_test> cones_;
  // Whether a group's selections need the azimuths (sectors, the
  // acoplanarity or their distributions); without, they are left 0.
  std::vector<char> azimuths_;
  std::vector<lumi_values> values_;
  std::vector<sums> sums_;
  // Per selection: the index of the one it is compared with (-1: none),
  // the sum of w**2 over the events inside exactly one of the two, and
  // whether the event being added is inside.
  std::vector<int> against_;
  std::vector<double> against_squares_;
  std::vector<char> inside_;
  // The same split by the event's part ([0] without photons, [1] with), and
  // every event of each part, for PELTRA's two parts.
  std::vector<sums> part_sums_[2];
  sums all_parts_[2];
  bool stratified_ = false;
  double sigma_part_nb_[2] = {0, 0};
  std::vector<spread_sums> spreads_;
  std::vector<std::vector<histogram>> histograms_;
  quorix_momset centre_of_mass_{};  // the event taken back, for selections in that frame
  bool centre_of_mass_ready_ = false;
};

// The lab angles of named selections as angles from the beams in the
// generator's frame: the range the generator must cover (rad), widened by
// the transformation's aberration; `selected` unchanged when there are none.
angle_range centre_of_mass_range(const std::vector<named_selection>& selections,
                                 const lab_frame& frame, angle_range selected, bool any_kinds);

}  // namespace quorix::tools
