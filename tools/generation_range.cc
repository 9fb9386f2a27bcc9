// The angular range the quorix program generates and its check against
// the selections.
#include "tools/generation_range.h"

#include <cmath>
#include <cstdio>

#include "run/run.h"

namespace quorix::tools {
namespace {

constexpr double lower_angle_factor = 0.7;
constexpr double upper_angle_factor = 2.0;
// The slice next to the lower edge, as a fraction of the edge's transfer.
constexpr double edge_slice = 0.1;
// Above this share of the selected weight in the edge slice the range is
// taken to cut into the selection.
constexpr double edge_limit = 1e-4;

}  // namespace

angle_range default_generation_range(const quorix_eventcontrol& settings) {
  return {lower_angle_factor * settings.THETAMIN, upper_angle_factor * settings.THETAMAX};
}

angle_range generation_range_for(const angle_range& selected) {
  return {lower_angle_factor * selected.min, upper_angle_factor * selected.max};
}

void generator_inputs_for_range(generator g, const quorix_eventcontrol& settings,
                                const angle_range& generated, double* xpar) {
  // The inputs are built from settings whose angles make the host's factors
  // give the wanted range.
  quorix_eventcontrol s = settings;
  s.THETAMIN = generated.min / lower_angle_factor;
  s.THETAMAX = generated.max / upper_angle_factor;
  generator_inputs(g, s, xpar);
}

generation_edge_check::generation_edge_check(generator g, const double* xpar) : g_(g) {
  if (g == generator::quorx4) {
    lower_ = xpar[1];
    edge_ = xpar[1] * (1 + edge_slice);
  }
}

void generation_edge_check::add(double weight) {
  inside_ += weight;
  if (g_ == generator::quorx4 && TRANSR.TRAN < edge_) at_edge_ += weight;
}

bool generation_edge_check::covers() const { return edge_fraction() <= edge_limit; }

double generation_edge_check::edge_fraction() const {
  return inside_ > 0 ? at_edge_ / inside_ : 0.0;
}

std::string generation_edge_check::statement() const {
  char line[200];
  std::snprintf(line, sizeof line,
                "%.3g of the selected cross-section lies within 10 %% of the lowest generated "
                "transfer: the generation range cuts into the selection",
                edge_fraction());
  return line;
}

}  // namespace quorix::tools
