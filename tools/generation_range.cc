// The angular range the quorix program generates and its check against
// the selections: the generated angle of each generator read back from its
// records, and the selected weight next to the range's edges.
#include "tools/generation_range.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "firstorder/firstorder.h"
#include "leadlog/leadlog.h"
#include "run/run.h"

namespace quorix::tools {
namespace {

// The host's range, as run/inputs.cc builds it.
constexpr double default_lower_factor = 0.7;
constexpr double default_upper_factor = 2.0;

// The range for selections, as factors of the selection's smallest and
// largest angle, measured at 91.187 GeV, 0.024 - 0.058 rad, IRCUT 0.001
// (bench/generation_range_loss.cc, 1.5e8 QUORX4 events from 0.1 of the
// smallest angle).  QUORX4 below: 0.45 loses 4.4e-5 (bare) and 4.7e-5
// (calorimetric) at zmin 0.1, 1.2e-6 at 0.3; 0.7 loses 2e-7 at zmin 0.5
// and nothing seen from 0.7 on.  Above: no selected event's generated
// angle lies beyond 1.05 of the largest angle.  PELTRA and DORNAV: the
// slices of the edge check lie outside the selection.
constexpr double quorx4_lower_factor_low_z = 0.45;  // smallest zmin below 0.5
constexpr double quorx4_lower_factor_high_z = 0.7;  // smallest zmin 0.5 and above
constexpr double quorx4_high_z = 0.5;
constexpr double quorx4_upper_factor = 1.1;
constexpr double lepton_angle_lower_factor = 0.9;
constexpr double lepton_angle_upper_factor = 1.1;
// zmin of the range good for every generator.
constexpr double lowest_covered_zmin = 0.1;

// The slices next to the edges, as a fraction of the edge's angle.
constexpr double edge_slice = 0.05;
// Above this share of the selected weight in a slice, by more than
// edge_significance standard deviations, the range cuts into the selection.
constexpr double edge_limit = 1e-4;
constexpr double edge_significance = 3.0;

constexpr double degrees_per_radian = 180.0 / std::numbers::pi;

// theta from xi = (1 - cos theta)/2 = sin**2(theta/2).
double angle_of_xi(double xi) { return 2 * std::asin(std::sqrt(xi)); }

// (1 - cos theta)/2 of p's angle to the +z axis (sign +1) or to -z (sign
// -1), from the transverse momentum: 1 - cos = pT**2/(|p| (|p| +- pz)) has
// no cancellation at small angles.
double xi_from_axis(const double* p, double sign) {
  const double pt2 = p[0] * p[0] + p[1] * p[1];
  const double length = std::sqrt(pt2 + p[2] * p[2]);
  const double sum = length + sign * p[2];
  return sum > 0 ? pt2 / (2 * length * sum) : 1.0;
}

// PELTRA draws the electron's cosine c and sets TRAN = 2 EBEAM E (1 - c)
// from the electron's energy E; its mirror image makes that lepton the
// positron, then seen from the -z beam.  The lepton whose transfer of that
// form lies nearer to TRAN is the drawn one (soft events: both alike).
double peltra_generated_angle() {
  const double ebeam = PARM01.EBEAM;
  const double xi_electron = xi_from_axis(MOMSET.P2, +1);
  const double xi_positron = xi_from_axis(MOMSET.Q2, -1);
  const double t_electron = 4 * ebeam * MOMSET.P2[3] * xi_electron;
  const double t_positron = 4 * ebeam * MOMSET.Q2[3] * xi_positron;
  const double t = TRANSR.TRAN;
  const bool electron = std::fabs(t_electron - t) <= std::fabs(t_positron - t);
  return angle_of_xi(electron ? xi_electron : xi_positron);
}

}  // namespace

angle_range default_generation_range(const quorix_eventcontrol& settings) {
  return {default_lower_factor * settings.THETAMIN, default_upper_factor * settings.THETAMAX};
}

angle_range generation_range_for(const angle_range& selected) {
  return generation_range_for(generator::quorx4, selected, lowest_covered_zmin);
}

angle_range generation_range_for(generator g, const angle_range& selected, double smallest_zmin) {
  if (g == generator::peltra || g == generator::dornav)
    return {lepton_angle_lower_factor * selected.min, lepton_angle_upper_factor * selected.max};
  const double lower =
      smallest_zmin >= quorx4_high_z ? quorx4_lower_factor_high_z : quorx4_lower_factor_low_z;
  return {lower * selected.min, quorx4_upper_factor * selected.max};
}

void generator_inputs_for_range(generator g, const quorix_eventcontrol& settings,
                                const angle_range& generated, double* xpar) {
  generator_inputs_for_angles(g, settings, generated.min, generated.max, xpar);
}

double generated_angle(generator g) {
  switch (g) {
    case generator::quorx4:
      return angle_of_xi(TRANSR.TRAN / (QXPAR2.CMSENE * QXPAR2.CMSENE));
    case generator::peltra:
      return peltra_generated_angle();
    case generator::dornav:
      return angle_of_xi(dornav_state().xicom);
    default:
      return 0;
  }
}

angle_range generated_angles(generator g, const double* xpar) {
  switch (g) {
    case generator::quorx4: {
      // QUORX4 lowers a largest transfer above s to s.
      const double s = xpar[0] * xpar[0];
      return {angle_of_xi(xpar[1] / s), angle_of_xi(std::fmin(xpar[2], s) / s)};
    }
    case generator::peltra:
    case generator::dornav:
      return {xpar[1] / degrees_per_radian, xpar[2] / degrees_per_radian};
    default:
      return {};
  }
}

generation_edge_check::generation_edge_check(generator g, const double* xpar)
    : g_(g), range_(generated_angles(g, xpar)) {
  lower_end_ = range_.min * (1 + edge_slice);
  upper_start_ = range_.max * (1 - edge_slice);
}

void generation_edge_check::add(double weight) { add(weight, generated_angle(g_)); }

void generation_edge_check::add(double weight, double angle) {
  inside_ += weight;
  if (angle <= lower_end_) {
    lower_.weight += weight;
    lower_.squared_weight += weight * weight;
  }
  if (angle >= upper_start_) {
    upper_.weight += weight;
    upper_.squared_weight += weight * weight;
  }
}

bool generation_edge_check::cut_at(const slice& edge) const {
  if (!(inside_ > 0)) return false;
  const double share = edge.weight / inside_;
  const double deviation = std::sqrt(edge.squared_weight) / inside_;
  return share - edge_significance * deviation > edge_limit;
}

bool generation_edge_check::covers() const { return !cut_at(lower_) && !cut_at(upper_); }

double generation_edge_check::edge_fraction() const {
  return inside_ > 0 ? lower_.weight / inside_ : 0.0;
}

double generation_edge_check::upper_edge_fraction() const {
  return inside_ > 0 ? upper_.weight / inside_ : 0.0;
}

std::string generation_edge_check::statement() const {
  const bool low = cut_at(lower_), high = cut_at(upper_);
  const char* edges = low && high ? "lowest and highest" : low ? "lowest" : "highest";
  const double share = low && high ? edge_fraction() + upper_edge_fraction()
                       : low       ? edge_fraction()
                                   : upper_edge_fraction();
  char line[240];
  std::snprintf(line, sizeof line,
                "%.3g of the selected cross-section lies within 5 %% of the %s generated angle "
                "(%.6g to %.6g rad): the generation range cuts into the selection",
                share, edges, range_.min, range_.max);
  return line;
}

}  // namespace quorix::tools
