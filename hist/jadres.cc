// Lookup of a histogram id in the index.  The store is usually accessed in a
// fixed repeating order, so each histogram remembers in its word H7 the slot
// looked up right after it; the next lookup tries that slot before scanning.
#include "hist/hist.h"
#include "io/io.h"

namespace quorix {
namespace {

constexpr int32_t unset_slot = -3141593;   // IDLAST and JDLAST at start
constexpr int32_t unset_guess = -2141593;  // IGUESS at start

int32_t IDLAST = unset_slot;
int32_t JDLAST = unset_slot;
int32_t IGUESS = unset_guess;
int64_t full_scans = 0;

bool in_slots(int32_t k) { return k >= 1 && k <= hist_slots; }
bool header_inside(int32_t s) { return s >= 0 && s <= hist_last_start; }

// Records k as the successor of the previous lookup and takes the guess for
// the next one from k's own H7.
void learn(int32_t k, int32_t id) {
  int32_t previous = 0;
  if (in_slots(JDLAST) && slot_id(JDLAST) == IDLAST) {
    previous = JDLAST;
  } else {
    for (int32_t i = 1; i <= hist_slots && slot_id(i) != 0; ++i) {
      if (slot_id(i) == IDLAST) {
        previous = i;
        break;
      }
    }
  }
  // Offsets come from the exported index: only a header inside BSTORE is
  // written or read.
  if (previous != 0) {
    int32_t s = slot_start(previous);
    if (header_inside(s)) store_word(s + 7) = k;
  }
  int32_t s = slot_start(k);
  IGUESS = header_inside(s) ? integer_part(store_word(s + 7)) : 0;
  JDLAST = k;
  IDLAST = id;
}

}  // namespace

int32_t jadres(int32_t id) {
  // The usual case, a store read in its repeating order: id is in the
  // predicted slot, not in the last one, and the last lookup's slot still
  // holds its id.  The same words and state as learn(IGUESS, id) below.
  const int32_t last = JDLAST, guess = IGUESS;
  if (id != 0 && in_slots(last) && in_slots(guess) && slot_id(guess) == id &&
      slot_id(last) != id && slot_id(last) == IDLAST) {
    const int32_t previous_start = slot_start(last);
    if (header_inside(previous_start)) store_word(previous_start + 7) = guess;
    const int32_t s = slot_start(guess);
    IGUESS = header_inside(s) ? integer_part(store_word(s + 7)) : 0;
    JDLAST = guess;
    IDLAST = id;
    return guess;
  }
  if (id == 0) {
    for (int32_t i = 1; i <= hist_slots; ++i)
      if (slot_id(i) == 0) return i;
    io::write_list(6, "+++++jadres: STOP index to short");
    io::stop();
  }
  int32_t k = 0;
  if (JDLAST != unset_slot && IGUESS != unset_guess && JDLAST != 0 && IGUESS != 0) {
    if (!in_slots(JDLAST))
      io::write_list(6, "+++++ jadres: jdlast=", JDLAST);
    else if (slot_id(JDLAST) == id)
      k = JDLAST;
    if (k == 0) {
      if (!in_slots(IGUESS))
        io::write_list(6, "+++++ jadres: iguess=", IGUESS);
      else if (slot_id(IGUESS) == id)
        k = IGUESS;
    }
  }
  if (k == 0) {
    ++full_scans;
    k = jadre2(id);
    if (k == 0) return 0;
  }
  learn(k, id);
  return k;
}

int32_t jadre2(int32_t id) {
  for (int32_t i = 1; i <= hist_slots; ++i)
    if (slot_id(i) == id) return i;
  return 0;
}

int64_t jadres_full_scans() { return full_scans; }

}  // namespace quorix
