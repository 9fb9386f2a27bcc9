// The measured domains of PELTRA and DORNAV (scripts/validity_scan.py:
// weighted runs of 2e5 events, three seeds, the ratio to the Born
// cross-section of the generated range), and the largest weight's share of
// a run.
#include "tools/validity.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace quorix::tools {
namespace {

constexpr double electron_mass = 0.000511;  // GeV, as both generators take it
constexpr double radians_per_degree = std::numbers::pi / 180;

// The smallest transfer of the generated range, |t| = s (1 - cos theta)/2,
// in electron masses squared.
double smallest_transfer_in_masses(const double* xpar) {
  const double s = xpar[0] * xpar[0];
  const double half = std::sin(xpar[1] * radians_per_degree / 2);
  return s * half * half / (electron_mass * electron_mass);
}

void add(std::string& text, const char* line) {
  if (!text.empty()) text += "; ";
  text += line;
}

// PELTRA: at |t|min of a few electron masses squared its massless
// first-order formulas turn upward (+1.3 % at 1.6, +5 % at 0.4, +13 % at
// 0.1 m**2 against a smooth -0.3 % at 10 m**2); below the pair threshold
// there is no process.  The soft and hard parts do not add up for infrared
// cuts below 1e-6 (-0.1 % at 3e-7, -2 % at 1e-8, -19 % at 1e-12, negative
// from 1e-16) nor, as the soft approximation reaches hard photons, above
// 0.01 (+0.1 % at 0.01, +1.2 % at 0.1, +5.6 % at 0.5).  Above 3.5e4 GeV
// its hard weights overflow (-inf from 4e4 GeV).
constexpr double peltra_highest_energy = 3e4;       // GeV
constexpr double peltra_lowest_transfer = 2;        // electron masses squared
constexpr double peltra_safe_transfer = 10;         // electron masses squared
constexpr double peltra_lowest_ir_cut = 1e-8;
constexpr double peltra_safe_ir_cut = 1e-6;
constexpr double peltra_largest_ir_cut = 0.01;

// DORNAV: with every photon fraction up to 1 (XKMAX 1, ZMIN = m/E) the
// weights of events that radiate almost all the energy grow like the
// inverse transfer and single weights decide whole runs: 1.04-1.78 times
// the Born cross-section over three seeds at |t|min 0.59 GeV**2 (91 GeV),
// once 48 times at 70 GeV**2, 21 times at 0.1 GeV**2, 1e19 nb at 1e-4 rad.
// With the fraction limited to 0.955 or less (bare selections from zmin
// 0.05) the results stay at 0.97-0.995 of the Born cross-section down to
// |t|min of 4.5 electron masses squared; with zmin 0.01 (0.991) huge weights
// return below 1e-4 GeV**2 (the largest weight 0.02-1 of the sum, 1.06 to
// 1e12 times the Born one from 6.7e-5 down to 1.2e-6 GeV**2); at 1.7e-3
// the result is right again, the decade between is warned about.
// Below a few electron masses squared the leading logarithm ln(|t|/m**2)
// is no longer large (DORNAV stops below 0.01 GeV).
constexpr double dornav_lowest_transfer = 4;          // electron masses squared
constexpr double dornav_lowest_whole_transfer = 0.1;  // GeV**2, XKMAX 1
constexpr double dornav_largest_safe_fraction = 0.955;
constexpr double dornav_lowest_near_transfer = 1e-4;  // GeV**2, XKMAX above 0.955
constexpr double dornav_safe_near_transfer = 1e-3;    // GeV**2, XKMAX above 0.955

}  // namespace

generator_validity peltra_validity_of(const double* xpar, const int32_t*) {
  const double energy = xpar[0], ir_cut = xpar[3];
  const double transfer = smallest_transfer_in_masses(xpar);
  generator_validity v;
  char text[240];
  if (energy <= 2 * electron_mass) {
    std::snprintf(text, sizeof text, "CMS energy %.3g GeV, not above the pair threshold 2 m_e = %.4g GeV", energy,
                  2 * electron_mass);
    v.refusal = text;
  } else if (energy > peltra_highest_energy) {
    std::snprintf(text, sizeof text,
                  "CMS energy %.3g GeV, above %.0e GeV: PELTRA's hard weights overflow (-inf nb from 4e4 GeV)", energy,
                  peltra_highest_energy);
    v.refusal = text;
  } else if (transfer < peltra_lowest_transfer) {
    std::snprintf(text, sizeof text,
                  "smallest transfer %.3g electron masses squared, below %.0f: PELTRA's massless formulas rise "
                  "(+5 %% at 0.4, +13 %% at 0.1)",
                  transfer, peltra_lowest_transfer);
    v.refusal = text;
  } else if (ir_cut < peltra_lowest_ir_cut) {
    std::snprintf(text, sizeof text,
                  "infrared cut %.3g, below %.0e: PELTRA's soft and hard parts fall short (-2 %% at 1e-8, -19 %% at "
                  "1e-12, negative from 1e-16)",
                  ir_cut, peltra_lowest_ir_cut);
    v.refusal = text;
  }
  if (!v.refusal.empty()) return v;
  if (transfer < peltra_safe_transfer) {
    std::snprintf(text, sizeof text,
                  "smallest transfer %.3g electron masses squared, below %.0f: PELTRA's massless formulas turn upward",
                  transfer, peltra_safe_transfer);
    add(v.warning, text);
  }
  if (ir_cut < peltra_safe_ir_cut) {
    std::snprintf(text, sizeof text, "infrared cut %.3g, below %.0e: the cross-section is low by 0.1-2 %%", ir_cut,
                  peltra_safe_ir_cut);
    add(v.warning, text);
  }
  if (ir_cut > peltra_largest_ir_cut) {
    std::snprintf(text, sizeof text,
                  "infrared cut %.3g, above %.2g: the soft approximation takes hard photons (+1.2 %% at 0.1)", ir_cut,
                  peltra_largest_ir_cut);
    add(v.warning, text);
  }
  return v;
}

generator_validity dornav_validity_of(const double* xpar, const int32_t*) {
  const double largest_fraction = xpar[4];
  const double transfer = smallest_transfer_in_masses(xpar);
  const double transfer_gev2 = transfer * electron_mass * electron_mass;
  const bool whole = largest_fraction >= 1;
  const bool near_whole = largest_fraction > dornav_largest_safe_fraction;
  generator_validity v;
  char text[300];
  if (transfer < dornav_lowest_transfer) {
    std::snprintf(text, sizeof text,
                  "smallest transfer %.3g electron masses squared, below %.0f: DORNAV's leading logarithm "
                  "ln(|t|/m**2) is not large",
                  transfer, dornav_lowest_transfer);
    v.refusal = text;
  } else if (whole && transfer_gev2 < dornav_lowest_whole_transfer) {
    std::snprintf(text, sizeof text,
                  "smallest transfer %.3g GeV**2, below %.1f with every photon fraction up to 1: single DORNAV "
                  "weights decide the result (21 times the Born cross-section at 0.1 GeV**2, 1e19 nb at 1e-4 rad; "
                  "bare selections with zmin > 0 limit the fraction)",
                  transfer_gev2, dornav_lowest_whole_transfer);
    v.refusal = text;
  } else if (near_whole && transfer_gev2 < dornav_lowest_near_transfer) {
    std::snprintf(text, sizeof text,
                  "smallest transfer %.3g GeV**2, below %.0e with photon fractions up to %.3g: single DORNAV "
                  "weights decide the result (up to 1e12 times the Born cross-section; bare selections from zmin "
                  "0.05 on avoid them)",
                  transfer_gev2, dornav_lowest_near_transfer, largest_fraction);
    v.refusal = text;
  }
  if (!v.refusal.empty()) return v;
  if (whole) {
    add(v.warning,
        "every photon fraction up to 1: rare huge weights of events that radiate almost all the energy make the "
        "generated range's cross-section unstable (1.04-1.78 times the Born one over three seeds at 91 GeV; bare "
        "selections with zmin > 0 limit the fraction)");
  } else if (near_whole && transfer_gev2 < dornav_safe_near_transfer) {
    std::snprintf(text, sizeof text,
                  "smallest transfer %.3g GeV**2, below %.0e with photon fractions up to %.3g: rare huge weights",
                  transfer_gev2, dornav_safe_near_transfer, largest_fraction);
    add(v.warning, text);
  }
  return v;
}

std::string non_finite_result(const char* generator_name, double cross_section_nb, double error_nb) {
  if (std::isfinite(cross_section_nb) && std::isfinite(error_nb)) return "";
  char line[200];
  std::snprintf(line, sizeof line, "%s gave a cross-section that is not finite (%g +- %g nb): no result",
                generator_name, cross_section_nb, error_nb);
  return line;
}

void weight_dominance::event(int64_t n, double weight) {
  ++events_;
  if (!(weight > 0)) return;
  positive_sum_ += weight;
  if (weight > largest_) {
    largest_ = weight;
    largest_event_ = n;
  }
}

std::string weight_dominance::warning() const {
  const double mean = events_ > 0 ? positive_sum_ / static_cast<double>(events_) : 0;
  if (share() < dominant_weight_share || !(largest_ > dominant_weight_over_mean * mean)) return "";
  char text[240];
  std::snprintf(text, sizeof text,
                "the largest weight (%.4g, event %lld) is %.3g of the sum of weights: the result rests on a few "
                "events and its error does not hold",
                largest_, static_cast<long long>(largest_event_), share());
  return text;
}

}  // namespace quorix::tools
