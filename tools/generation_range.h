// The angular range a generator covers in the quorix program.  Without
// event selections it is the host's range (0.7 THETAMIN to 2 THETAMAX, in
// the transfer |t| = s (1 - cos theta)/2); with selections it is chosen
// from the angles they accept, with a margin below and above for events in
// which hard photons move the leptons into the selection from outside it.
#pragma once

#include <string>

#include "quorix.h"
#include "tools/generators.h"

namespace quorix::tools {

struct angle_range {
  double min = 0, max = 0;  // rad
};

// The host's range for the settings (no selection).
angle_range default_generation_range(const quorix_eventcontrol& settings);
// The range to generate for selections whose leptons lie within `selected`.
angle_range generation_range_for(const angle_range& selected);

// XPAR of generator g for the settings, covering the angles `generated`:
// transfers (GeV**2) for QUORX4 and QXLOG4/5, degrees for PELTRA and
// DORNAV.  With default_generation_range it equals generator_inputs.
void generator_inputs_for_range(generator g, const quorix_eventcontrol& settings,
                                const angle_range& generated, double* xpar);

// Whether the generated range lies around the selections: fed with every
// event inside a selection (its weight), it tells from the event's
// generated variable whether the selection reaches the range's edge.
class generation_edge_check {
 public:
  generation_edge_check(generator g, const double* xpar);
  // An event inside a selection, just generated (reads the records).
  void add(double weight);
  // False when the selection's events reach the edge of the range.
  bool covers() const;
  // The share of the selected weight in the slice next to the lower edge.
  double edge_fraction() const;
  // One line for standard error when the range does not cover.
  std::string statement() const;

 private:
  generator g_;
  double lower_ = 0, edge_ = 0;  // the generated variable's lower edge, the slice's end
  double inside_ = 0, at_edge_ = 0;
};

}  // namespace quorix::tools
