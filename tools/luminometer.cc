// Named luminometer selections: each side's lepton (bare) or cluster (calo)
// measured from its side's axis in the chosen frame, the cuts of the
// selection, and the sums, spreads and distributions of the events inside.
#include "tools/luminometer.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "random/random.h"
#include "records/records.h"
#include "tools/beams.h"

namespace quorix::tools {
namespace {

// Measures events for a list of selections, applies their cuts and turns the sums into
// cross-sections. The constructor groups selections of equal frame, axes, kind and cone; the first
// of a group measures the event, and the others apply their own cuts to its values. For each event
// add() runs evaluate(), which may drop it early by its angles, then passes(), then fills the
// sums, spreads and histograms. results() reads those sums at the end; stratify() has to come
// before it to take effect. The event taken back to the centre of mass is scratch shared by all
// groups and valid for one event.
constexpr double two_pi = 2 * std::numbers::pi;

struct variable_text {
  lumi_variable v;
  const char *name, *label;
};
// The rows must stand in the order of the enum's numbers, because lumi_variable_name and
// lumi_variable_label index the table by them.
constexpr variable_text variable_texts[lumi_variable_count] = {
    {lumi_variable::z, "z", "z"},
    {lumi_variable::sprime, "sprime", "s'/s"},
    {lumi_variable::theta_electron, "theta_electron", "theta- [rad]"},
    {lumi_variable::theta_positron, "theta_positron", "theta+ [rad]"},
    {lumi_variable::phi_electron, "phi_electron", "phi- [rad]"},
    {lumi_variable::phi_positron, "phi_positron", "phi+ [rad]"},
    {lumi_variable::acollinearity, "acollinearity", "|theta- - theta+| [rad]"},
    {lumi_variable::acoplanarity, "acoplanarity", "pi - |phi- - phi+| [rad]"},
    {lumi_variable::photon_energy, "photon_energy", "summed photon energy [GeV]"},
    {lumi_variable::photons, "photons", "photons"},
};

// Both edges belong to the range, and a NaN is outside it.
bool inside(const angle_range& r, double x) { return r.min <= x && x <= r.max; }

// phi inside a sector [a, b] taken round the circle.
bool in_sector(const angle_range& sector, double phi) {
  // The angle is counted from the sector's start, so a sector may cross zero: for [6.0, 6.5] and
  // phi 0.1, fmod gives -5.9, one turn more gives 0.383, and that is within the width of 0.5.
  double from = std::fmod(phi - sector.min, two_pi);
  if (from < 0) from += two_pi;
  return from <= sector.max - sector.min;
}
bool in_sectors(const std::vector<angle_range>& sectors, double phi) {
  // No sectors means no cut in azimuth, not an empty acceptance.
  if (sectors.empty()) return true;
  for (const angle_range& s : sectors)
    if (in_sector(s, phi)) return true;
  return false;
}

}  // namespace

const char* lumi_variable_name(lumi_variable v) { return variable_texts[static_cast<int>(v)].name; }
const char* lumi_variable_label(lumi_variable v) { return variable_texts[static_cast<int>(v)].label; }
// Only an exact match counts; v keeps its old value when the name is unknown.
bool lumi_variable_of(std::string_view name, lumi_variable& v) {
  for (const variable_text& t : variable_texts)
    if (name == t.name) {
      v = t.v;
      return true;
    }
  return false;
}

bool usable_selection_name(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

// The theta variables and the acollinearity read the sides' theta ranges, so these must be set
// before the call.
binning default_binning(lumi_variable v, const named_selection& s, double sqrt_s) {
  switch (v) {
    // The last bin [1, 1.02) holds the events without hard photons at z = 1.
    case lumi_variable::z:
    case lumi_variable::sprime: return {51, 0.0, 1.02};
    case lumi_variable::theta_electron: return {40, s.electron.theta->min, s.electron.theta->max};
    case lumi_variable::theta_positron: return {40, s.positron.theta->min, s.positron.theta->max};
    case lumi_variable::phi_electron:
    case lumi_variable::phi_positron: return {36, 0.0, two_pi};
    case lumi_variable::acollinearity: {
      // The wider side's width, or the largest |theta- - theta+| the ranges
      // allow when they are shifted against each other.
      const angle_range& e = *s.electron.theta;
      const angle_range& p = *s.positron.theta;
      // For ranges of 0.03 to 0.05 and 0.04 to 0.07 the widths are 0.02 and 0.03, but the angles
      // can differ by 0.07 - 0.03 = 0.04, which becomes the upper edge.
      const double wide =
          std::fmax(std::fmax(e.max - e.min, p.max - p.min), std::fmax(e.max - p.min, p.max - e.min));
      return {50, 0.0, s.acollinearity_max ? *s.acollinearity_max : wide};
    }
    case lumi_variable::acoplanarity:
      return {50, 0.0, s.acoplanarity_max ? *s.acoplanarity_max : std::numbers::pi};
    // The photons of an event share at most sqrt(s).
    case lumi_variable::photon_energy: return {50, 0.0, sqrt_s};
    // Bins of width 1 centred on the whole numbers 0 to 10, so that no count falls on an edge.
    case lumi_variable::photons: return {11, -0.5, 10.5};
  }
  return {1, 0.0, 1.0};
}

// The bins are left unset here; they must be filled in, as default_binning can do, before the
// constructor of named_selections reads them.
std::vector<named_selection::distribution> all_distributions() {
  std::vector<named_selection::distribution> all;
  for (const variable_text& t : variable_texts) all.push_back({t.v, std::nullopt});
  return all;
}

// A cut that is not set leaves no key, so a missing key means that the cut is not applied. The
// distributions are listed even when there are none, the bins only where they are set.
nlohmann::ordered_json selection_record(const named_selection& s) {
  using nlohmann::ordered_json;
  ordered_json j = ordered_json::object();
  const auto range = [](const angle_range& r) { return ordered_json::array({r.min, r.max}); };
  j["kind"] = selection_kind_name(s.kind);
  j["frame"] = s.centre_of_mass ? "cm" : "lab";
  j["axes"] = s.beam_axes ? "beams" : "z";
  const auto side = [&](const char* prefix, const side_acceptance& a) {
    const std::string p = prefix;
    if (a.theta) j[p + "_theta_rad"] = range(*a.theta);
    if (!a.phi.empty()) {
      ordered_json sectors = ordered_json::array();
      for (const angle_range& r : a.phi) sectors.push_back(range(r));
      j[p + "_phi_rad"] = std::move(sectors);
    }
    if (a.energy_fraction) j[p + "_energy_fraction"] = *a.energy_fraction;
  };
  side("electron", s.electron);
  side("positron", s.positron);
  if (s.kind == selection_kind::calo) j["cone_rad"] = s.cone;
  if (s.zmin) j["zmin"] = *s.zmin;
  if (s.sprime_min) j["sprime_min"] = *s.sprime_min;
  if (s.acollinearity_max) j["acollinearity_rad"] = *s.acollinearity_max;
  if (s.acoplanarity_max) j["acoplanarity_rad"] = *s.acoplanarity_max;
  if (s.against) j["against"] = *s.against;
  ordered_json names = ordered_json::array();
  ordered_json bins = ordered_json::object();
  for (const named_selection::distribution& d : s.distributions) {
    names.push_back(lumi_variable_name(d.variable));
    if (d.bins) bins[lumi_variable_name(d.variable)] = ordered_json::array({d.bins->bins, d.bins->min, d.bins->max});
  }
  j["distributions"] = std::move(names);
  if (!bins.empty()) j["bins"] = std::move(bins);
  return j;
}

// Each selection needs both theta ranges, and each of its distributions its bins, before it comes
// here. The member vectors run in step: index i means the same selection in all of them.
named_selections::named_selections(const std::vector<named_selection>& selections, const lab_frame& frame,
                                   bool spread)
    : selections_(selections), frame_(frame), spread_(spread), values_(selections.size()),
      sums_(selections.size()), against_(selections.size(), -1), against_squares_(selections.size()),
      inside_(selections.size()),
      part_sums_{std::vector<sums>(selections.size()), std::vector<sums>(selections.size())},
      spreads_(selections.size()) {
  // A name that matches no selection leaves -1, which later code takes as no comparison; of
  // several equal names the last one wins.
  for (size_t i = 0; i < selections_.size(); ++i)
    for (size_t j = 0; j < selections_.size(); ++j)
      if (selections_[i].against && *selections_[i].against == selections_[j].name) against_[i] = static_cast<int>(j);
  for (const named_selection& s : selections_) {
    // The side's own axis: the outgoing beam line in the laboratory, the z
    // axis otherwise; a rotation about y takes +z (e- side) or -z (e+ side)
    // onto it.
    side_frame e, p;
    if (s.beam_axes && !s.centre_of_mass && !frame.identity()) {
      const double* a = frame.electron_axis();
      const double* b = frame.positron_axis();
      // The positron axis points towards -z, so both components change sign to give the small turn
      // from -z: an axis of (0.015, 0, -1) gives an angle of about -0.015 and not one near pi.
      const double be = std::atan2(a[0], a[2]), bp = std::atan2(-b[0], -b[2]);
      e = {std::cos(be), std::sin(be), true};
      p = {std::cos(bp), std::sin(bp), true};
    }
    electron_frames_.push_back(e);
    positron_frames_.push_back(p);
    // Without a match the selection leads its own group. The search stops at the earliest match,
    // which is itself a leader, so one lookup in measured_by_ is enough. The cone is not compared
    // for bare selections, whose values do not depend on it.
    size_t first = measured_by_.size();
    for (size_t j = 0; j < measured_by_.size(); ++j) {
      const named_selection& t = selections_[j];
      if (t.centre_of_mass == s.centre_of_mass && t.beam_axes == s.beam_axes && t.kind == s.kind &&
          (s.kind == selection_kind::bare || t.cone == s.cone)) {
        first = j;
        break;
      }
    }
    measured_by_.push_back(first);
    cones_.emplace_back(s.cone);
    bool azimuths = !s.electron.phi.empty() || !s.positron.phi.empty() || s.acoplanarity_max.has_value();
    for (const named_selection::distribution& d : s.distributions)
      azimuths = azimuths || d.variable == lumi_variable::phi_electron ||
                 d.variable == lumi_variable::phi_positron || d.variable == lumi_variable::acoplanarity;
    // The entry is added before the flag is set, because first may be this very selection. A later
    // member can still raise the flag of an earlier leader, hence the copying pass after the loop.
    azimuths_.push_back(0);
    if (azimuths) azimuths_[first] = 1;
    std::vector<histogram> h;
    for (const named_selection::distribution& d : s.distributions)
      h.emplace_back(lumi_variable_name(d.variable), lumi_variable_label(d.variable), *d.bins);
    histograms_.push_back(std::move(h));
  }
  // Every selection of a group evaluates as its first does.
  for (size_t i = 0; i < selections_.size(); ++i) azimuths_[i] = azimuths_[measured_by_[i]];
  // Each group's angles on each side: the union of its ranges.
  electron_windows_.resize(selections_.size());
  positron_windows_.resize(selections_.size());
  electron_lepton_windows_.resize(selections_.size());
  positron_lepton_windows_.resize(selections_.size());
  for (size_t i = 0; i < selections_.size(); ++i) {
    // Only leaders get windows, as add() calls the quick evaluation for them alone.
    if (measured_by_[i] != i) continue;
    for (int side = 0; side < 2; ++side) {
      // Both start beyond any polar angle from 0 to pi, so the first range replaces them.
      double low = 4, high = -1;
      for (size_t j = 0; j < selections_.size(); ++j) {
        if (measured_by_[j] != i) continue;
        const angle_range& r = side == 0 ? *selections_[j].electron.theta : *selections_[j].positron.theta;
        low = std::fmin(low, r.min);
        high = std::fmax(high, r.max);
      }
      // Widens the window a little on both sides, so that rounding in the tangent cannot drop an
      // event that the exact cut in passes() would keep. The window is only a first sieve.
      constexpr double margin = 1e-9;
      const auto window = [](double from, double to) {
        tangent_window w;
        // The tangent grows steadily only below pi/2, about 1.571; a window reaching to 1.5 or
        // beyond is marked as not usable.
        w.usable = to < 1.5;
        if (w.usable) {
          w.low = from > 0 ? std::tan(from) * (1 - margin) : 0.0;
          w.high = std::tan(to) * (1 + margin);
        }
        return w;
      };
      // A cluster may lie up to one cone away from its lepton, so the lepton window is wider: 0.03
      // to 0.05 with a cone of 0.01 gives 0.02 to 0.06. The lower end may then fall below zero,
      // which window() turns into 0.
      const double cone = selections_[i].kind == selection_kind::calo ? selections_[i].cone : 0.0;
      (side == 0 ? electron_windows_[i] : positron_windows_[i]) = window(low, high);
      (side == 0 ? electron_lepton_windows_[i] : positron_lepton_windows_[i]) =
          window(low - cone, high + cone);
    }
  }
}

namespace {

// A momentum in a side's frame: rotated back about y by the side's angle.
void in_side(const double* p, double c, double s, bool turned, double* q) {
  if (!turned) {
    q[0] = p[0];
    q[1] = p[1];
    q[2] = p[2];
    return;
  }
  // This undoes the turn of the axis: for the axis itself, (sin b, 0, cos b), the first component
  // cancels and the third becomes 1.
  q[0] = p[0] * c - p[2] * s;
  q[1] = p[1];
  q[2] = p[0] * s + p[2] * c;
}

// Brings the -pi to pi of atan2 to the 0 to 2 pi of the phi histograms: -0.5 becomes 5.783.
double azimuth(const double* q) {
  const double phi = std::atan2(q[1], q[0]);
  return phi < 0 ? phi + two_pi : phi;
}

}  // namespace

// Measures one selection on its own, with azimuths and without the early return, so outside is not
// set here. The flags are cleared first because the scratch event may still hold the previous one.
lumi_values named_selections::values(size_t i, const quorix_momset& lab_event) {
  centre_of_mass_ready_ = centre_of_mass_photons_ = false;
  return evaluate(i, lab_event, true, false);
}

// With azimuths false both phi and the acoplanarity come out as 0. With quick true the function
// may return with outside set before the angles and energies are filled in, so a caller has to
// look at outside first. The values then stand for the whole group of selection i.
lumi_values named_selections::evaluate(size_t i, const quorix_momset& lab_event, bool azimuths, bool quick) {
  const named_selection& s = selections_[i];
  lumi_values v;
  const quorix_momset* event = &lab_event;
  if (s.centre_of_mass && !frame_.identity()) {
    // The beams and leptons taken back first, the photons (the rows up to
    // NPHO) only for events not outside at once.
    quorix_momset& c = centre_of_mass_;
    // The transformation is done once per event, however many groups use this frame; the caller
    // must clear the flag for each new event, or the old momenta would be used again.
    if (!centre_of_mass_ready_) {
      frame_.to_centre_of_mass(lab_event.P1, c.P1);
      frame_.to_centre_of_mass(lab_event.Q1, c.Q1);
      frame_.to_centre_of_mass(lab_event.P2, c.P2);
      frame_.to_centre_of_mass(lab_event.Q2, c.Q2);
      c.NPHO = lab_event.NPHO;
      centre_of_mass_ready_ = true;
    }
    event = &centre_of_mass_;
  }
  const quorix_momset& e = *event;
  if (e.P2[3] == 0 && e.Q2[3] == 0) return v;  // an attempt without final state
  v.final_state = true;
  const side_frame& fe = electron_frames_[i];
  const side_frame& fp = positron_frames_[i];
  double qe[3], qp[3];
  if (quick) {
    // The leptons as generated: a cluster lies within its lepton's cone.
    in_side(e.P2, fe.c, fe.s, fe.turned, qe);
    in_side(e.Q2, fp.c, fp.s, fp.turned, qp);
    if (electron_lepton_windows_[i].outside(std::sqrt(qe[0] * qe[0] + qe[1] * qe[1]), qe[2]) ||
        positron_lepton_windows_[i].outside(std::sqrt(qp[0] * qp[0] + qp[1] * qp[1]), -qp[2])) {
      v.outside = true;
      return v;
    }
  }
  // The count is held within 0 to 100, and this bounded number is also what the photons variable
  // reports.
  const int32_t photons = e.NPHO < 0 ? 0 : (e.NPHO > 100 ? 100 : e.NPHO);
  if (event == &centre_of_mass_ && !centre_of_mass_photons_) {
    for (int32_t k = 1; k <= photons; ++k) {
      double lab[4], back[4];
      photon_row(lab_event.PHO, k, lab);
      frame_.to_centre_of_mass(lab, back);
      set_photon_row(centre_of_mass_.PHO, k, back);
    }
    centre_of_mass_photons_ = true;
  }
  double electron[4], positron[4];
  // Copies, so that clustering for this selection leaves the generated leptons untouched for the
  // other groups that read the same event.
  std::memcpy(electron, e.P2, sizeof electron);
  std::memcpy(positron, e.Q2, sizeof positron);
  double photon_energy = 0;
  // Sums over all photons of the event in the selection's frame, including those near a lepton;
  // the clustering below does not change it.
  for (int32_t k = 1; k <= photons; ++k) photon_energy += e.PHO[3][k - 1];
  if (s.kind == selection_kind::calo) calo_clusters(e, cones_[i], electron, positron);

  in_side(electron, fe.c, fe.s, fe.turned, qe);
  in_side(positron, fp.c, fp.s, fp.turned, qp);
  const double rho_e = std::sqrt(qe[0] * qe[0] + qe[1] * qe[1]);
  const double rho_p = std::sqrt(qp[0] * qp[0] + qp[1] * qp[1]);
  // A bare group's leptons were told against these very windows above.
  if (quick && s.kind == selection_kind::calo &&
      (electron_windows_[i].outside(rho_e, qe[2]) || positron_windows_[i].outside(rho_p, -qp[2]))) {
    v.outside = true;
    return v;
  }
  const double theta_e = std::atan2(rho_e, qe[2]);
  // The positron's angle is taken from -z, so both angles are small near their own beam: (0.03, 0,
  // -1) gives about 0.03.
  const double theta_p = std::atan2(rho_p, -qp[2]);
  // The starting value of pi makes the acoplanarity 0 when the azimuths are not calculated.
  double phi_e = 0, phi_p = 0, dphi = std::numbers::pi;
  if (azimuths) {
    phi_e = azimuth(qe);
    phi_p = azimuth(qp);
    dphi = std::fabs(phi_e - phi_p);
    // The shorter way round the circle is kept, so the difference is at most pi: phi of 0.1 and
    // 3.3 differ by 3.2, which becomes 3.083 and gives an acoplanarity of 0.058.
    if (dphi > std::numbers::pi) dphi = two_pi - dphi;
  }

  double* x = v.values;
  const double s_beams = minkowski_sum_square(e.P1, e.Q1);
  const double sprime = minkowski_sum_square(electron, positron) / s_beams;
  x[static_cast<int>(lumi_variable::sprime)] = sprime;
  // For clusters z is the product of the two energy fractions: 45 and 40 GeV with beams of 45.6
  // GeV give 1800 / 2079.36 = 0.866. For bare leptons it equals s'/s.
  x[static_cast<int>(lumi_variable::z)] =
      s.kind == selection_kind::bare ? sprime : electron[3] * positron[3] / (e.P1[3] * e.Q1[3]);
  x[static_cast<int>(lumi_variable::theta_electron)] = theta_e;
  x[static_cast<int>(lumi_variable::theta_positron)] = theta_p;
  x[static_cast<int>(lumi_variable::phi_electron)] = phi_e;
  x[static_cast<int>(lumi_variable::phi_positron)] = phi_p;
  x[static_cast<int>(lumi_variable::acollinearity)] = std::fabs(theta_e - theta_p);
  x[static_cast<int>(lumi_variable::acoplanarity)] = std::numbers::pi - dphi;
  x[static_cast<int>(lumi_variable::photon_energy)] = photon_energy;
  x[static_cast<int>(lumi_variable::photons)] = photons;
  v.energy_fraction_electron = electron[3] / e.P1[3];
  v.energy_fraction_positron = positron[3] / e.Q1[3];
  return v;
}

// Events without a final state or marked outside are refused first, since their values were not
// calculated. Angular limits include their edges, while the lower limits on energy fraction, z and
// s' must be exceeded.
bool named_selections::passes(size_t i, const lumi_values& v) const {
  const named_selection& s = selections_[i];
  if (!v.final_state || v.outside) return false;
  if (!inside(*s.electron.theta, v[lumi_variable::theta_electron]) ||
      !inside(*s.positron.theta, v[lumi_variable::theta_positron]))
    return false;
  if (!in_sectors(s.electron.phi, v[lumi_variable::phi_electron]) ||
      !in_sectors(s.positron.phi, v[lumi_variable::phi_positron]))
    return false;
  // Written as the negation of the wanted condition, here and below, so that a NaN fails the cut.
  if (s.electron.energy_fraction && !(v.energy_fraction_electron > *s.electron.energy_fraction)) return false;
  if (s.positron.energy_fraction && !(v.energy_fraction_positron > *s.positron.energy_fraction)) return false;
  if (s.acollinearity_max && !(v[lumi_variable::acollinearity] <= *s.acollinearity_max)) return false;
  if (s.acoplanarity_max && !(v[lumi_variable::acoplanarity] <= *s.acoplanarity_max)) return false;
  if (s.zmin && !(v[lumi_variable::z] > *s.zmin)) return false;
  if (s.sprime_min && !(v[lumi_variable::sprime] > *s.sprime_min)) return false;
  return true;
}

// Returns whether at least one selection took the event. Call it for every event, also for those
// with no final state, because all_parts_ must count the whole sample.
bool named_selections::add(const quorix_momset& lab_event, double weight, const double* model_weights) {
  centre_of_mass_ready_ = centre_of_mass_photons_ = false;
  bool any = false;
  // Part 0 holds the events without photons and part 1 those with photons, in the order in which
  // stratify() takes their cross-sections.
  const int part = lab_event.NPHO > 0 ? 1 : 0;
  all_parts_[part].events += 1;
  all_parts_[part].weights += weight;
  all_parts_[part].squared_weights += weight * weight;
  for (size_t i = 0; i < selections_.size(); ++i) {
    // The leader never stands after its members, so its values of this event are ready when a
    // member reads them.
    const size_t m = measured_by_[i];
    if (m == i) values_[i] = evaluate(i, lab_event, azimuths_[i] != 0, true);
    const lumi_values& v = values_[m];
    inside_[i] = passes(i, v);
    if (!inside_[i]) continue;
    any = true;
    sums& s = sums_[i];
    ++s.events;
    s.weights += weight;
    s.squared_weights += weight * weight;
    sums& p = part_sums_[part][i];
    ++p.events;
    p.weights += weight;
    p.squared_weights += weight * weight;
    if (spread_) spreads_[i].add(weight, model_weights);
    std::vector<histogram>& h = histograms_[i];
    const std::vector<named_selection::distribution>& d = selections_[i].distributions;
    for (size_t k = 0; k < h.size(); ++k) h[k].fill(v[d[k].variable], weight);
  }
  // A separate loop, because the selection compared with may stand later in the list. An event
  // inside both or neither cancels in the difference; one inside just one of them adds its squared
  // weight.
  for (size_t i = 0; i < selections_.size(); ++i)
    if (against_[i] >= 0 && inside_[i] != inside_[static_cast<size_t>(against_[i])])
      against_squares_[i] += weight * weight;
  return any;
}

// m holds the sums of the selection compared with, own_weights that of the selection itself, so a
// positive difference means the own one is larger. Without events or weight the difference fields
// stay as they were.
void compare_selections(model_result& m, double sigma_gen_nb, int64_t events, double sum_weights,
                        double own_weights) {
  if (events <= 0 || sum_weights == 0) return;
  const double n = static_cast<double>(events);
  const double c = sigma_gen_nb * n / sum_weights;
  const double shift = (own_weights - m.sum_weights) / n;
  m.difference_nb = c * shift;
  // The error comes from the spread of the per-event differences, so common events do not enlarge
  // it. With 100 nb, 1000 events of weight 1, sums of 500 and 480 and squared differences of 40, c
  // is 100 and shift 0.02: the difference is 2 nb, its error 100 * sqrt((0.04 - 0.0004) / 1000) =
  // 0.63 nb. fmax keeps rounding from putting a negative number under the root.
  m.difference_error_nb = c * std::sqrt(std::fmax(0.0, m.sum_squared_differences / n - shift * shift) / n);
}

// Only stores the two cross-sections; results() uses them for weighted events and ignores them for
// unweighted ones.
void named_selections::stratify(double sigma_without_photons_nb, double sigma_with_photons_nb) {
  stratified_ = true;
  sigma_part_nb_[0] = sigma_without_photons_nb;
  sigma_part_nb_[1] = sigma_with_photons_nb;
}

// Changes nothing in the object, so it can be called again as events are added. The results keep
// the order of the selections, which the comparisons rely on when they index out.
std::vector<selection_result> named_selections::results(bool weighted, double sigma_gen_nb,
                                                        double error_gen_nb, int64_t events,
                                                        double sum_weights) const {
  std::vector<selection_result> out;
  for (size_t i = 0; i < selections_.size(); ++i) {
    const named_selection& s = selections_[i];
    selection_result r;
    r.name = s.name;
    r.cuts = selection_record(s);
    r.kind = selection_kind_name(s.kind);
    // The general range is the positron side's; the electron side's is given separately, and only
    // when the two differ.
    r.theta_min = s.positron.theta->min;
    r.theta_max = s.positron.theta->max;
    r.asymmetric = s.electron.theta->min != s.positron.theta->min || s.electron.theta->max != s.positron.theta->max;
    if (r.asymmetric) {
      r.narrow_min = s.electron.theta->min;
      r.narrow_max = s.electron.theta->max;
    }
    if (s.kind == selection_kind::calo) r.cone = s.cone;
    r.zmin = s.zmin.value_or(0);
    r.events = sums_[i].events;
    r.sum_weights = sums_[i].weights;
    r.sum_squared_weights = sums_[i].squared_weights;
    selection_estimate e;
    if (weighted && stratified_) {
      selection_part parts[2];
      // Each part is estimated with its own cross-section and its own count and weights of all
      // events, so a chance excess of one part in the sample does not shift the sum.
      for (int k = 0; k < 2; ++k)
        parts[k] = {sigma_part_nb_[k], all_parts_[k].events, all_parts_[k].weights, part_sums_[k][i].weights,
                    part_sums_[k][i].squared_weights};
      e = stratified_selection_estimate(parts, 2);
    } else {
      e = weighted ? weighted_selection_estimate(sigma_gen_nb, events, sum_weights, r.sum_weights,
                                                 r.sum_squared_weights)
                   : unweighted_selection_estimate(sigma_gen_nb, error_gen_nb, events, r.events);
    }
    r.cross_section_nb = e.cross_section_nb;
    r.error_nb = e.error_nb;
    if (spread_) r.spread = spread_results(spreads_[i], sigma_gen_nb, events, sum_weights);
    r.distributions = histograms_[i];
    out.push_back(std::move(r));
  }
  // The comparisons, once every selection's own result is there.
  for (size_t i = 0; i < selections_.size(); ++i) {
    if (against_[i] < 0) continue;
    const size_t b = static_cast<size_t>(against_[i]);
    model_result m;
    m.model = selections_[b].name;
    m.sum_weights = out[b].sum_weights;
    m.sum_squared_weights = out[b].sum_squared_weights;
    m.sum_squared_differences = against_squares_[i];
    m.cross_section_nb = out[b].cross_section_nb;
    m.error_nb = out[b].error_nb;
    compare_selections(m, sigma_gen_nb, events, sum_weights, out[i].sum_weights);
    out[i].against = m;
  }
  return out;
}

// Finds the range of generator angles that covers the edges of all selections. With any_kinds true
// it widens the given range; otherwise the first angle found replaces it. Without selections the
// given range comes back unchanged.
angle_range centre_of_mass_range(const std::vector<named_selection>& selections, const lab_frame& frame,
                                 angle_range selected, bool any_kinds) {
  bool first = !any_kinds;
  const auto widen = [&](double theta) {
    if (first) {
      selected = {theta, theta};
      first = false;
    }
    selected.min = std::fmin(selected.min, theta);
    selected.max = std::fmax(selected.max, theta);
  };
  for (const named_selection& s : selections) {
    for (int side = 0; side < 2; ++side) {
      const angle_range& r = side == 0 ? *s.electron.theta : *s.positron.theta;
      // These ranges already refer to the generator's frame, so their edges need no
      // transformation.
      if (s.centre_of_mass || frame.identity()) {
        widen(r.min);
        widen(r.max);
        continue;
      }
      // Directions on the range's edges round the side's axis, taken back
      // into the generator's frame: their angles from that side's beam.
      const double* axis = side == 0 ? frame.electron_axis() : frame.positron_axis();
      const double nominal = side == 0 ? 1.0 : -1.0;
      double c = 1, sn = 0;
      if (s.beam_axes) {
        const double b = side == 0 ? std::atan2(axis[0], axis[2]) : std::atan2(-axis[0], -axis[2]);
        c = std::cos(b);
        sn = std::sin(b);
      }
      for (const double theta : {r.min, r.max}) {
        // Points every 5 degrees round the cone, since the way back to the generator's frame
        // changes the polar angle by an amount that depends on the azimuth. Steps 0 and 36 lie in
        // the x-z plane, in which the axes are turned.
        for (int k = 0; k < 72; ++k) {
          const double phi = two_pi * k / 72;
          // The direction in the side's frame, turned onto the side's axis.
          const double x = std::sin(theta) * std::cos(phi), y = std::sin(theta) * std::sin(phi),
                       z = nominal * std::cos(theta);
          // The opposite turn to in_side: the direction along nominal z goes onto the side's axis.
          // The energy of 1 matches the unit length, which makes it a massless momentum.
          const double lab[4] = {x * c + z * sn, y, -x * sn + z * c, 1.0};
          double back[4];
          frame.to_centre_of_mass(lab, back);
          const double beam[4] = {0, 0, nominal, 1};
          widen(space_angle(back, beam));
        }
      }
    }
  }
  return selected;
}

}  // namespace quorix::tools
