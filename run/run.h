// Run control for the host: the command file quorix.cmd and its parser, the
// dispatcher among the five sub-generators with the package banner, and the
// conversion of the final event (MOMSET) into the HEPEVT record.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/records.h"

namespace quorix {

// ---- run control (control.cc)

// Capacity of the histogram store, reads quorix.cmd and initializes the
// multiphoton generator for unweighted events through the dispatcher.
void initialize();
// One event: generation, the dump of the first EVENTSTOPRINT events on unit
// 6, and HEPEVT.
void nextevent();
// Prints "QUORIX FINALIZE".
void finalize();
// Calls of nextevent since the library was loaded.
int32_t nextevent_calls();

// ---- the host's generator inputs (inputs.cc)

// Words of the histogram store that a host run books.
constexpr int32_t host_store_capacity = 50000;
// Option words of a host run: QUORX4 (thousands digit 3), photon removal
// switch 0, unweighted (KeyWgt 0) or weighted (1) events, marran (KeyRnd 1);
// Z on, test switch 0, matrix element 2, vacuum polarization 2.
constexpr int32_t host_key_opt_unweighted = 1000 * 3 + 100 * 0 + 10 * 0 + 1;
constexpr int32_t host_key_opt_weighted = 1000 * 3 + 100 * 0 + 10 * 1 + 1;
constexpr int32_t host_key_rad = 1000 * 1 + 10 * 2 + 2;

// The dispatcher's input vectors of a host run from the run settings:
// xpar(1) ENERGY, xpar(2..3) the transfers |t| = (1 - cos theta) s/2 at
// 0.7 THETAMIN and 2 THETAMAX (the generated range reaches beyond the
// angles asked for), xpar(4) IRCUT, npar(1..2) the option words above.
// Other elements are left as they are.
void host_inputs(const quorix_eventcontrol& settings, bool weighted, double* xpar, int32_t* npar);
// xpar(1) the energy (GeV) and xpar(2..3) the transfers |t| = (1 - cos
// theta) s/2 (GeV**2) of the angles theta_low and theta_high (rad), in the
// arithmetic of host_inputs.
void host_transfers(double energy, double theta_low, double theta_high, double* xpar);

// ---- command file (commands.cc)

// Width of a command record, and the columns of it that are parsed.
constexpr int32_t command_record_width = 128;
constexpr int32_t command_parsed_columns = 100;

// Reads quorix.cmd on unit 74 into EVENTCONTROL; true when the file was
// opened and read to its end.
bool quorix_read_cmd();
// Parses one record (only its first 100 characters count) and stores at most
// one value in EVENTCONTROL.
void quorixcommands(std::string_view line);
// Position (1-based) of the last non-blank character of text, 0 if none.
int32_t lenocc(std::string_view text);
// First position j in jl..jr (1-based) where text holds ch[0]; jr + 1 when
// there is none (also for jl > jr or an empty ch).  Positions outside text
// never match.  SLATE word 4 receives the position found, or 0.
int32_t icfind(std::string_view ch, std::string_view text, int32_t jl, int32_t jr);

// ---- dispatcher and banner (dispatcher.cc, banner.cc)

// mode -1 initializes the sub-generator selected by the thousands digit of
// npar[0] (KeyOpt), 0 generates one event and cleans it with qxclen, any
// other mode is passed to the selected sub-generator.
void quorix(int32_t mode, double* xpar, int32_t* npar);
// The selected sub-generator's mode-1 results with nothing printed: the same
// numbers in xpar, npar and the same records as quorix(1, ...), for a
// running cross-section after every event (DORNAV's mode 1 prints its
// sampler's line; the others print nothing in mode 1).
void quorix_results(double* xpar, int32_t* npar);
// Of those, the running cross-section (nb) and its relative error, xpar(10)
// and xpar(11): DORNAV evaluates only its main monitor for them.
void quorix_running_cross_section(double& xsec, double& relative_error);
// After a generated event: an unweighted event (WTMAIN = 1) loses its weight
// vector, an event with a zero crude weight loses its final state.
void qxclen();
// The empty sub-generator.
void dumgen();
// The selector keygen, and the generation calls since the last mode -1.
int32_t selected_generator();
int32_t generation_calls();
// Prints the package banner on unit.
void print_banner(int32_t unit);

// ---- event record and dumps (qxepc.cc)

// HEPEVT from the final state of MOMSET: electron, positron, photons.
void qxepc();
// The final state of MOMSET on unit, with (with_beams) or without the beams.
void dump_event(int32_t unit, bool with_beams);
void dumps(int32_t unit);
// One line: word (8 characters), 2 p.q and (p+q)**2.
void dumpr(int32_t unit, std::string_view word, const double* p, const double* q);
// Photons of MOMSET that may be read: NPHO within 0..100.  A count outside
// that range is reported on unit 6 and taken at the nearest end.
int32_t momset_photons();

}  // namespace quorix
