// The theory spread of a weighted QUORX4 run: every event carries, besides
// its main weight (the second-order exponentiated matrix element), the
// weights of the same event under other models of the matrix element.  Each
// selection's cross-section under each model comes from the same events, and
// so does the error of its difference to the main one, which is much smaller
// than either error because the weights are strongly correlated.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/summary.h"

namespace quorix::tools {

// A model: its name and the WTVEC slot of its QED weight, dressed with the
// same vacuum polarization, s-channel and Z terms as the main weight's.
struct spread_model {
  const char* name;
  int32_t slot;
};
constexpr int spread_model_count = 4;
constexpr std::array<spread_model, spread_model_count> spread_models = {{
    {"O(alpha^1) exp", 141},    // first order, exponentiated, both lines
    {"O(alpha^0) exp", 140},    // zeroth order, exponentiated
    {"O(alpha^2) fixed", 172},  // second order without exponentiation
    {"O(alpha^1) fixed", 171},  // first order without exponentiation
}};
// The main weight's QED slot.
constexpr int32_t main_model_slot = 142;

// The weights of the event just generated under each model (WTCRUA WTCRUB
// times the dressed slot), from WGTALL and the dressing model2 used.  The
// main weight made the same way is WTMAIN bit for bit.
void model_weights(double* out);
// The main weight made from slot 142 as model_weights makes the others.
double main_model_weight();

// Sums of the models' weights over the events of one selection.
struct spread_sums {
  std::array<double, spread_model_count> weights{}, squared_weights{}, squared_differences{};
  double main_weights = 0;
  void add(double main_weight, const double* model_weight) {
    main_weights += main_weight;
    for (int k = 0; k < spread_model_count; ++k) {
      const double w = model_weight[k], d = w - main_weight;
      weights[k] += w;
      squared_weights[k] += w * w;
      squared_differences[k] += d * d;
    }
  }
};

// The models' results of a selection of weighted events: with
// C = sigma_gen N / S, sigma_k = C S_k / N with the error
// C sqrt(max(0, S2_k/N - (S_k/N)**2) / N), and the difference
// sigma_k - sigma_main = C (S_k - S_main) / N with the error
// C sqrt(max(0, D2_k/N - ((S_k - S_main)/N)**2) / N), D2_k the sum of the
// squared differences of the weights.
std::vector<model_result> spread_results(const spread_sums& sums, double sigma_gen_nb, int64_t events,
                                         double sum_weights);

}  // namespace quorix::tools
