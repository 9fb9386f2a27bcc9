// The alternative model weights of a weighted QUORX4 event, and the
// selections' cross-sections under them.
#include "tools/theory_spread.h"

#include <cmath>

#include "matrix/matrix.h"
#include "records/records.h"

namespace quorix::tools {
namespace {

// A QED slot dressed as model2 dresses slot 142 into WTVEC(1), with the same
// operations in the same order.
double dressed(double qed) {
  const model2_dressing& d = last_model2_dressing();
  double w = d.dressed ? qed * d.vp * d.s_channel : qed;
  if (d.z_slot != 0) w = w + WGTALL.WTVEC[d.z_slot - 1];
  return w;
}

}  // namespace

void model_weights(double* out) {
  for (int k = 0; k < spread_model_count; ++k)
    out[k] = WGTALL.WTCRUA * WGTALL.WTCRUB * dressed(WGTALL.WTVEC[spread_models[k].slot - 1]);
}

double main_model_weight() {
  return WGTALL.WTCRUA * WGTALL.WTCRUB * dressed(WGTALL.WTVEC[main_model_slot - 1]);
}

std::vector<model_result> spread_results(const spread_sums& sums, double sigma_gen_nb, int64_t events,
                                         double sum_weights) {
  std::vector<model_result> out;
  if (events <= 0 || sum_weights == 0) return out;
  const double n = static_cast<double>(events);
  const double c = sigma_gen_nb * n / sum_weights;
  for (int k = 0; k < spread_model_count; ++k) {
    model_result r;
    r.model = spread_models[k].name;
    r.slot = spread_models[k].slot;
    r.sum_weights = sums.weights[k];
    r.sum_squared_weights = sums.squared_weights[k];
    r.sum_squared_differences = sums.squared_differences[k];
    const double mean = sums.weights[k] / n;
    r.cross_section_nb = c * mean;
    r.error_nb = c * std::sqrt(std::fmax(0.0, sums.squared_weights[k] / n - mean * mean) / n);
    const double shift = (sums.weights[k] - sums.main_weights) / n;
    r.difference_nb = c * shift;
    r.difference_error_nb =
        c * std::sqrt(std::fmax(0.0, sums.squared_differences[k] / n - shift * shift) / n);
    out.push_back(r);
  }
  return out;
}

}  // namespace quorix::tools
