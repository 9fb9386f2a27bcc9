// Event selections of the quorix program and their cross-sections.  A
// luminometer measures both leptons on opposite sides of the interaction
// point: bare takes the leptons as generated, calo adds to each the photons
// its calorimeter cell cannot separate from it.
#include "tools/selection.h"

#include <cmath>
#include <cstring>

#include "random/random.h"
#include "records/records.h"

namespace quorix::tools {

// Turns one generated event into lepton angles and an energy variable z, tests them against every
// pair of selection and zmin, and converts the accumulated weights into cross-sections with
// errors. For an event, add() computes the bare variables once, derives calo's from them where a
// selection asks for it, and walks the sums with zmin as the inner loop; results() walks them in
// the same order, so the two loops must stay alike. The photon count also files the event under
// one of two parts. Those part sums enter weighted results once stratify() has supplied the parts'
// cross-sections, so it must be called before results().
double space_angle(const double* a, const double* b) {
  const double cx = a[1] * b[2] - a[2] * b[1];
  const double cy = a[2] * b[0] - a[0] * b[2];
  const double cz = a[0] * b[1] - a[1] * b[0];
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
}

namespace {

// An attempt of zero weight keeps its beams only: the dispatcher clears
// its final state.
bool has_final_state(const quorix_momset& event) { return event.P2[3] != 0 || event.Q2[3] != 0; }

bool inside(const angle_range& range, double theta) {
  return range.min <= theta && theta <= range.max;
}

}  // namespace

bool cone_test::within(const double* a, const double* b) const {
  if (narrow_) {
    const double cx = a[1] * b[2] - a[2] * b[1];
    const double cy = a[2] * b[0] - a[0] * b[2];
    const double cz = a[0] * b[1] - a[1] * b[0];
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    // The angle is a right angle or more here, or a vector is null, and neither counts as inside a
    // narrow cone. Without this exit the squared comparison below would lose the sign of dot and
    // could accept a photon flying backwards.
    if (dot <= 0) return false;
    const double cross_square = cx * cx + cy * cy + cz * cz;
    const double edge = tangent_ * dot;
    // With a cone of 0.01 and dot = 100, edge squared is about 1.00007: a cross_square of 1.1 is
    // outside and 0.9 is inside, both settled without a square root or an arctangent.
    if (cross_square > edge * edge * (1 + margin)) return false;
    if (cross_square < edge * edge * (1 - margin)) return true;
  }
  // Reached by cones of a right angle or more, where the tangent cannot be used, and by near ties
  // the two tests above leave open. An angle equal to the cone is inside.
  return space_angle(a, b) <= cone_;
}

void calo_clusters(const quorix_momset& event, double cone, double* electron, double* positron,
                   bool* electron_grew, bool* positron_grew) {
  calo_clusters(event, cone_test(cone), electron, positron, electron_grew, positron_grew);
}

void calo_clusters(const quorix_momset& event, const cone_test& test, double* electron, double* positron,
                   bool* electron_grew, bool* positron_grew) {
  bool e_grew = false, p_grew = false;
  // Limits the loop to rows 1 to 100 whatever the record says: a count of -3 reads no photon and
  // 120 reads the first 100.
  const int32_t photons = event.NPHO < 0 ? 0 : (event.NPHO > 100 ? 100 : event.NPHO);
  if (photons > 0) {
    for (int32_t i = 1; i <= photons; ++i) {
      double k[4];
      photon_row(event.PHO, i, k);
      // Distances from the leptons as generated, not from the growing
      // clusters; within both cones the nearer lepton takes the photon.
      const bool near_electron = test.within(k, event.P2);
      const bool near_positron = test.within(k, event.Q2);
      // The two angles are worked out only when both cones hold the photon. The choice is
      // exclusive, so a photon's energy never enters both clusters.
      const bool to_electron =
          near_electron && (!near_positron || space_angle(k, event.P2) <= space_angle(k, event.Q2));
      if (to_electron) {
        add_vectors(electron, k, electron);
        e_grew = true;
      } else if (near_positron) {
        add_vectors(positron, k, positron);
        p_grew = true;
      }
    }
  }
  if (electron_grew != nullptr) *electron_grew = e_grew;
  if (positron_grew != nullptr) *positron_grew = p_grew;
}

namespace {

// calo's variables from bare's angles of the same event: a lepton that no
// photon joins keeps its angle.
selection_variables calo_from(const quorix_momset& event, double cone,
                              const selection_variables& bare) {
  selection_variables v = bare;
  if (!v.final_state) return v;
  double electron[4], positron[4];
  // Working copies, because the clusters grow in place while the event's own leptons must remain
  // the reference for the cones.
  std::memcpy(electron, event.P2, sizeof electron);
  std::memcpy(positron, event.Q2, sizeof positron);
  bool electron_grew = false, positron_grew = false;
  calo_clusters(event, cone, electron, positron, &electron_grew, &positron_grew);
  if (electron_grew) v.theta_electron = space_angle(electron, event.P1);
  if (positron_grew) v.theta_positron = space_angle(positron, event.Q1);
  // z is replaced even when no photon joined, since calo defines it by energies and bare by
  // invariant masses. Cluster energies of 40 and 45 with a beam of 50 give 1800 / 2500 = 0.72.
  const double beam = event.P1[3];
  v.z = electron[3] * positron[3] / (beam * beam);
  return v;
}

}  // namespace

selection_variables bare_variables(const quorix_momset& event) {
  selection_variables v;
  // The defaults go back with final_state false, which passes() tests first, so the zero angles
  // are never compared with a range.
  if (!has_final_state(event)) return v;
  v.final_state = true;
  v.theta_electron = space_angle(event.P2, event.P1);
  v.theta_positron = space_angle(event.Q2, event.Q1);
  v.z = minkowski_sum_square(event.P2, event.Q2) / minkowski_sum_square(event.P1, event.Q1);
  return v;
}

selection_variables calo_variables(const quorix_momset& event, double cone) {
  return calo_from(event, cone, bare_variables(event));
}

bool passes(const selection_cuts& cuts, const selection_variables& v, double zmin) {
  // Only the electron side switches to the narrow range. The angular limits are inclusive but the
  // energy cut is strict: z = 0.5 fails a zmin of 0.5.
  return v.final_state && inside(cuts.asymmetric ? cuts.narrow : cuts.theta, v.theta_electron) &&
         inside(cuts.theta, v.theta_positron) && v.z > zmin;
}

selection_estimate weighted_selection_estimate(double sigma_gen_nb, int64_t events,
                                               double sum_weights, double selected_weights,
                                               double selected_squared_weights) {
  if (events <= 0 || sum_weights == 0) return {};
  const double n = static_cast<double>(events);
  // The generator's cross-section is C times the mean weight.
  const double c = sigma_gen_nb * n / sum_weights;
  // Unselected events count as weight zero. For example 10 nb, 4 events and a weight sum of 8 give
  // c = 5; two selected weights of 2 give mean 1, variance 8/4 - 1 = 1, and so 5 +- 2.5 nb.
  const double mean = selected_weights / n;
  // Rounding can push the difference slightly below zero when the weights are nearly equal; the
  // floor keeps the square root from giving NaN.
  const double variance = std::fmax(0.0, selected_squared_weights / n - mean * mean);
  return {c * selected_weights / n, c * std::sqrt(variance / n)};
}

selection_estimate stratified_selection_estimate(const selection_part* parts, int count) {
  double sigma = 0, variance = 0;
  for (int k = 0; k < count; ++k) {
    const selection_part& p = parts[k];
    const selection_estimate e = weighted_selection_estimate(p.sigma_nb, p.events, p.sum_weights,
                                                             p.selected_weights, p.selected_squared_weights);
    // A part without events contributes 0 +- 0. Errors add as squares, so 3 and 4 nb combine to 5
    // nb.
    sigma += e.cross_section_nb;
    variance += e.error_nb * e.error_nb;
  }
  return {sigma, std::sqrt(variance)};
}

selection_estimate unweighted_selection_estimate(double sigma_gen_nb, double error_gen_nb,
                                                 int64_t events, int64_t selected_events) {
  if (events <= 0) return {};
  const double n = static_cast<double>(events);
  const double p = static_cast<double>(selected_events) / n;
  // The spread of the selected count at a fixed number of events. With 100 +- 1 nb and 20 of 100
  // events selected, p = 0.2, this term is 16, and the result is 20 nb with error sqrt(0.04 + 16),
  // about 4.0.
  const double binomial = sigma_gen_nb * sigma_gen_nb * p * (1 - p) / n;
  return {sigma_gen_nb * p, std::sqrt((p * error_gen_nb) * (p * error_gen_nb) + binomial)};
}

// The total and per-part sums have one place per pair of selection and zmin and share one index.
// part_sums_ takes its size from sums_, so sums_ must stay declared before it in the class.
event_selections::event_selections(const std::vector<selection_cuts>& cuts,
                                   const std::vector<double>& zmins)
    : cuts_(cuts), zmins_(zmins), sums_(cuts.size() * zmins.size()),
      part_sums_{std::vector<sums>(sums_.size()), std::vector<sums>(sums_.size())} {}

void event_selections::stratify(double sigma_without_photons_nb, double sigma_with_photons_nb) {
  stratified_ = true;
  sigma_part_nb_[0] = sigma_without_photons_nb;
  sigma_part_nb_[1] = sigma_with_photons_nb;
}

bool event_selections::add(const quorix_momset& event, double weight, const double* model_weights) {
  bool any = false;
  sums* s = sums_.data();
  const int part = event.NPHO > 0 ? 1 : 0;
  sums* ps = part_sums_[part].data();
  // Counted before any cut, so the part's totals include rejected events; results() needs them as
  // the normalisation of the part's estimate.
  all_parts_[part].events += 1;
  all_parts_[part].weights += weight;
  all_parts_[part].squared_weights += weight * weight;
  // The leptons' angles once for every selection.
  const selection_variables bare = bare_variables(event);
  for (const selection_cuts& cuts : cuts_) {
    // The variables do not depend on zmin, so the clusters are built once per calo selection and
    // not once per energy cut.
    const selection_variables v =
        cuts.kind == selection_kind::bare ? bare : calo_from(event, cuts.cone, bare);
    for (const double zmin : zmins_) {
      if (passes(cuts, v, zmin)) {
        ++s->events;
        s->weights += weight;
        s->squared_weights += weight * weight;
        ps->events += 1;
        ps->weights += weight;
        ps->squared_weights += weight * weight;
        // The distance of s from the start of sums_ is the pair's index in spreads_. model_weights
        // is used only here, so it may stay null while the spread is off.
        if (!spreads_.empty()) spreads_[static_cast<size_t>(s - sums_.data())].add(weight, model_weights);
        any = true;
      }
      // Both pointers advance whether or not the event passed, which keeps them on the current
      // pair. With three zmins, the second selection starts at place 3.
      ++s;
      ++ps;
    }
  }
  return any;
}

std::vector<selection_result> event_selections::results(bool weighted, double sigma_gen_nb,
                                                        double error_gen_nb, int64_t events,
                                                        double sum_weights) const {
  std::vector<selection_result> out;
  const sums* s = sums_.data();
  size_t index = 0;
  for (const selection_cuts& cuts : cuts_) {
    for (const double zmin : zmins_) {
      selection_result r;
      r.kind = selection_kind_name(cuts.kind);
      r.theta_min = cuts.theta.min;
      r.theta_max = cuts.theta.max;
      r.asymmetric = cuts.asymmetric;
      if (cuts.asymmetric) {
        r.narrow_min = cuts.narrow.min;
        r.narrow_max = cuts.narrow.max;
      }
      if (cuts.kind == selection_kind::calo) r.cone = cuts.cone;
      r.zmin = zmin;
      r.events = s->events;
      r.sum_weights = s->weights;
      r.sum_squared_weights = s->squared_weights;
      selection_estimate e;
      // The parts matter for weighted runs only; an unweighted run takes the binomial estimate
      // even after stratify().
      if (weighted && stratified_) {
        selection_part parts[2];
        for (int k = 0; k < 2; ++k) {
          const sums& part = part_sums_[k][index];
          parts[k] = {sigma_part_nb_[k], all_parts_[k].events, all_parts_[k].weights, part.weights,
                      part.squared_weights};
        }
        e = stratified_selection_estimate(parts, 2);
      } else {
        e = weighted ? weighted_selection_estimate(sigma_gen_nb, events, sum_weights, s->weights,
                                                   s->squared_weights)
                     : unweighted_selection_estimate(sigma_gen_nb, error_gen_nb, events, s->events);
      }
      r.cross_section_nb = e.cross_section_nb;
      r.error_nb = e.error_nb;
      if (!spreads_.empty()) r.spread = spread_results(spreads_[index], sigma_gen_nb, events, sum_weights);
      out.push_back(r);
      ++s;
      ++index;
    }
  }
  return out;
}

}  // namespace quorix::tools
