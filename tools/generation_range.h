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
// The range to generate for selections whose leptons lie within `selected`
// and whose zmin are all 0.1 or more, good for every generator.
angle_range generation_range_for(const angle_range& selected);
// The same for generator g alone and selections whose smallest zmin is
// smallest_zmin.  QUORX4 generates the event's transfer, and events in
// which both lines radiate hard have leptons at angles far above the
// generated one, the further the lower z goes: its range reaches 0.45 of
// the smallest angle down for zmin below 0.5, 0.7 from 0.5 on.  Below zmin
// 0.1 no range holds the loss under 1e-4 (at zmin 0, 5.5e-4 is lost even
// from 0.45, and leptons come from every generated angle down to 0.1 of
// the smallest).  PELTRA's and DORNAV's generated angle is one lepton's
// own: their range reaches past the selection only by the edge check's
// slices, at every zmin.
angle_range generation_range_for(generator g, const angle_range& selected, double smallest_zmin);
// From this zmin on the chosen range loses less than 1e-4 of a selection.
constexpr double smallest_covered_zmin = 0.1;

// XPAR of generator g for the settings, covering the angles `generated`:
// transfers (GeV**2) for QUORX4 and QXLOG4/5, degrees for PELTRA and
// DORNAV.  With default_generation_range it equals generator_inputs.
void generator_inputs_for_range(generator g, const quorix_eventcontrol& settings,
                                const angle_range& generated, double* xpar);

// The angle (rad) whose distribution generator g samples, for the event it
// has just made, and the range that angle covers for inputs xpar.  QUORX4:
// the angle of the drawn transfer, TRAN = s sin**2(theta/2); PELTRA: the
// drawn electron angle, which after its mirror image (electron and positron
// exchanged, momenta reversed) is the positron's angle from its own beam;
// DORNAV: the angle of its drawn xi = sin**2(theta/2).  0 for QXLOG4/5.
double generated_angle(generator g);
angle_range generated_angles(generator g, const double* xpar);

// Whether the generated range lies around the selections, told from the
// events a run generated.  Fed with every event inside a selection (its
// weight), it sums the selected weight whose generated angle lies in the
// slice next to each edge of the range (the lowest and the highest 5 % in
// angle).  The test: the range is taken to cut into the selection when the
// weight in a slice exceeds 1e-4 of the selected weight by more than three
// standard deviations, the deviation from the slice's sum of squared
// weights.  A range that lies around the selection has (next to) no
// selected event at its edges; one whose edge lies inside the selection has
// as many there as inside, a few percent of them in the slice.  The test
// sees a thin tail of hard-radiation events only where it is thick: a
// range that loses a few 1e-4 (QUORX4 from 0.7 of the smallest angle at
// zmin 0.1) puts less than 1e-4 into its slice and passes.
class generation_edge_check {
 public:
  generation_edge_check(generator g, const double* xpar);
  // An event inside a selection, just generated (reads the records).
  void add(double weight);
  // An event inside a selection whose generated angle (rad) is known.
  void add(double weight, double angle);
  // False when the selection's events reach an edge of the range.
  bool covers() const;
  // The share of the selected weight in the slice next to the lower edge.
  double edge_fraction() const;
  // The same next to the upper edge.
  double upper_edge_fraction() const;
  // One line for standard error when the range does not cover.
  std::string statement() const;

 private:
  struct slice {
    double weight = 0, squared_weight = 0;
  };
  bool cut_at(const slice& edge) const;

  generator g_;
  angle_range range_;       // the generated angles (rad)
  double lower_end_ = 0;    // the lower slice's upper end (rad)
  double upper_start_ = 0;  // the upper slice's lower end (rad)
  double inside_ = 0;       // the selected weight
  slice lower_{}, upper_{};
};

}  // namespace quorix::tools
