// The generators the quorix program runs through the dispatcher: their names,
// their default option words, the digits each accepts and their inputs built
// from the settings of the command file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quorix.h"

namespace quorix::tools {

// The dispatcher's generator digit (thousands digit of KeyOpt).
enum class generator : int32_t { peltra = 1, dornav = 2, quorx4 = 3, qxlog4 = 4, qxlog5 = 5 };

// The generator of a name, case-insensitive; false for an unknown name.
bool generator_of(std::string_view name, generator& g);
const char* generator_name(generator g);
// QXLOG4 and QXLOG5 build no four-momenta.
bool makes_four_momenta(generator g);

// The program's option words of a generator: weighted or not, and for
// QUORX4 whether photons below the removal energy leave the event.
int32_t default_key_opt(generator g, bool weighted, bool remove_soft);
int32_t default_key_rad(generator g);

// Empty when every digit of KeyOpt and KeyRad is one that generator g
// accepts; otherwise one line naming the first wrong digit.
std::string option_word_problem(generator g, int64_t key_opt, int64_t key_rad);

// Whether a name is that of an option digit of some generator (KeyWgt,
// KeyPia, KEYBLO, ...; the generator digit KeyGen is not set by name).
bool is_digit_name(std::string_view name);
// Sets the digit `name` of generator g's KeyOpt or KeyRad to value (0..9);
// empty when g has that digit, otherwise one line saying it has not.
std::string set_named_digit(generator g, std::string_view name, int64_t value, int64_t& key_opt,
                            int64_t& key_rad);

// XPAR of generator g from the settings: transfers (GeV**2) for QUORX4 and
// QXLOG4/5, angles in degrees for PELTRA and DORNAV, the infrared cut as
// each takes it.
void generator_inputs(generator g, const quorix_eventcontrol& settings, double* xpar);

// DORNAV's largest photon fraction (XPAR(5)) for selections that are all
// bare with z > zmin: z = s'/s of the outgoing pair is the product of the
// four lines' momentum fractions, so an event in them has every photon
// fraction below 1 - zmin; the generator is kept from the rare huge weights
// of events that radiate almost all the energy.  A margin of a tenth of zmin
// covers the masses.  Calorimetric selections take the final-state photons
// into the clusters, whatever their fraction: with one of them, and for
// every other generator, XPAR is left as it is.
constexpr double photon_fraction_margin = 0.9;
void limit_photon_fraction(generator g, bool all_bare, double smallest_zmin, double* xpar);
// The same for the generated angles theta_low to theta_high (rad) instead of
// the host's range.
void generator_inputs_for_angles(generator g, const quorix_eventcontrol& settings, double theta_low,
                                 double theta_high, double* xpar);

}  // namespace quorix::tools
