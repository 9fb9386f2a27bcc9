// Resetting a histogram (statistics, contents and errors cleared, header and
// options kept) and deleting one: the words after it and the later slots of
// the index move down so that the store stays compact.
#include <algorithm>
#include <cstring>

#include "hist/hist.h"
#include "io/io.h"

namespace quorix {

// Clears or removes histograms in the word store. greset zeroes the accumulated words and the
// entry count, so that filling can start again with the same binning. gdelet closes the gap first
// in the store and then in the index, which keeps the slots in the order of their words. Both work
// out their ranges from the header, so start and size are checked before a word is changed.
void greset(int32_t id) {
  const int32_t unit = store_unit();
  const int32_t k = jadres(id);
  if (k == 0) return;
  const char* damaged = " greset: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  const int32_t type = decode_word(store_word(s + 4));
  if (type == 1) {
    const int32_t nchx = checked_bins(s, id, damaged);
    std::fill(&store_word(s + 12), &store_word(s + 24 + 2 * nchx) + 1, 0.0);
  } else if (type == 2) {
    int32_t nchx = 0, nchy = 0;
    const int32_t cells = checked_cells(s, id, damaged, nchx, nchy);
    // Clearing starts at word 16 here, not 12, since words 12 to 15 hold the y binning and its
    // factor.
    std::fill(&store_word(s + 16), &store_word(s + 24 + cells) + 1, 0.0);
  } else {
    io::write_list(unit, "+++greset: wrong type id=", id);
    io::write_list(6, "+++greset: wrong type id=", id);
    return;
  }
  slot_nent(k) = 0;
}

void gdelet(int32_t id) {
  const int32_t unit = store_unit();
  if (id == 0) {
    // Id 0 empties the whole index; the old words stay in place, as booking zeroes its own range.
    GIND.LENGTH = 0;
    std::memset(GIND.INDEX, 0, sizeof GIND.INDEX);
    std::memset(GIND.TITLC, ' ', sizeof GIND.TITLC);
    return;
  }
  const int32_t k = jadres(id);
  if (k == 0) {
    io::write_list(unit, " +++GDELET: nonexisting histo id=", id);
    io::write_list(6, " +++GDELET: nonexisting histo id=", id);
    return;
  }
  const char* damaged = " gdelet: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  const int32_t decoded = decode_word(store_word(s + 2));
  if (decoded != id) io::write_list(6, "++++GDELET: ALARM! ID,IDEC=", id, decoded);
  const int32_t type = decode_word(store_word(s + 4));
  int32_t length = 0;
  if (type == 1) {
    length = 2 * checked_bins(s, id, damaged) + 25;
  } else if (type == 2) {
    int32_t nchx = 0, nchy = 0;
    length = checked_cells(s, id, damaged, nchx, nchy) + 25;
  } else {
    io::write_list(unit, "+++gdelet: wrong type id=", id);
    io::write_list(6, "+++gdelet: wrong type id=", id);
    return;
  }
  // LENGTH is caller-writable: the moved tail must lie inside BSTORE and
  // behind the deleted histogram.
  const int32_t end = GIND.LENGTH;
  if (end > hist_words || end < s + length) gstop1(damaged, id);

  // With 10 bins at start 0 and 20 bins behind them, length is 45 and end 110: words 46 to 110
  // move to 1 to 65, words 66 to 110 become zero and LENGTH is 65. The target lies before the
  // source, so a forward copy suits the overlap.
  std::copy(&store_word(1) + s + length, &store_word(1) + end, &store_word(s + 1));
  std::fill(&store_word(1) + end - length, &store_word(1) + end, 0.0);
  GIND.LENGTH = end - length;

  // This runs before the slots shift, while k still marks the deleted one; later slots own later
  // words, so their starts drop by the same length.
  for (int32_t i = k + 1; i <= hist_slots; ++i)
    if (slot_id(i) != 0) slot_start(i) -= length;
  for (int32_t i = k; i < hist_slots; ++i) {
    slot_id(i) = slot_id(i + 1);
    slot_start(i) = slot_start(i + 1);
    slot_nent(i) = slot_nent(i + 1);
    std::memcpy(slot_title(i), slot_title(i + 1), hist_title_width);
  }
  slot_id(hist_slots) = 0;
  slot_start(hist_slots) = 0;
  slot_nent(hist_slots) = 0;
  std::memset(slot_title(hist_slots), ' ', hist_title_width);
}

}  // namespace quorix
