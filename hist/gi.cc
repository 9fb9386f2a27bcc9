// Single bins of a one-dimensional histogram: content (gi) and error
// sqrt|error sum| (gie), with bin 0 the underflow and nchx + 1 the overflow.
// Each remembers the last histogram served and checks that its slot still
// holds it, so a moved or deleted histogram is looked up afresh.
#include <cmath>

#include "hist/hist.h"
#include "io/io.h"

namespace quorix {
namespace {

constexpr int32_t unset_id = -1256765;  // IDMEM at start

struct remembered_histogram {
  int32_t id = unset_id;
  int32_t slot = 0;
  int32_t start = 0;
};

struct bin_messages {
  const char* missing;
  const char* wrong_type;
  const char* wrong_bin;
  const char* damaged;
};

constexpr bin_messages gi_messages{" gi: nonexisting histo id=", " gi: 1-dim histos only !!! id=",
                                   " gi: wrong binning id,ib=", " gi: damaged histogram, id="};
constexpr bin_messages gie_messages{
    " gie: nonexisting histo id=", " gie: 1-dim histos only !!! id=", " gie: wrong binning id, ib=",
    " gie: damaged histogram, id="};

remembered_histogram gi_memory;
remembered_histogram gie_memory;

[[noreturn]] void stop_with(int32_t unit, const char* text, int32_t id) {
  io::write_list(unit, text, id);
  io::write_list(6, text, id);
  io::stop();
}

// Start offset and bin count of id, stopping on a missing id, a histogram
// that is not one-dimensional, or a bin outside 0..nchx + 1.
int32_t locate(remembered_histogram& memory, const bin_messages& text, int32_t id, int32_t ib,
               int32_t& nchx) {
  const int32_t unit = store_unit();
  const bool still_there = id == memory.id && memory.slot >= 1 && slot_id(memory.slot) == id &&
                           slot_start(memory.slot) == memory.start;
  if (!still_there) {
    const int32_t k = jadres(id);
    if (k == 0) stop_with(unit, text.missing, id);
    memory = {id, k, checked_start(k, id, text.damaged)};
  }
  const int32_t s = memory.start;
  if (decode_word(store_word(s + 4)) != 1) stop_with(unit, text.wrong_type, id);
  nchx = checked_bins(s, id, text.damaged);
  if (ib < 0 || ib > nchx + 1) {
    io::write_list(unit, text.wrong_bin, id, ib);
    io::write_list(6, text.wrong_bin, id, ib);
    io::stop();
  }
  return s;
}

}  // namespace

double gi(int32_t id, int32_t ib) {
  int32_t nchx = 0;
  const int32_t s = locate(gi_memory, gi_messages, id, ib, nchx);
  if (ib == 0) return store_word(s + 12);
  if (ib == nchx + 1) return store_word(s + 14);
  return store_word(s + 24 + ib);
}

double gie(int32_t id, int32_t ib) {
  int32_t nchx = 0;
  const int32_t s = locate(gie_memory, gie_messages, id, ib, nchx);
  if (ib == 0) return std::sqrt(std::fabs(store_word(s + 15)));
  if (ib == nchx + 1) return std::sqrt(std::fabs(store_word(s + 17)));
  return std::sqrt(std::fabs(store_word(s + 24 + nchx + ib)));
}

}  // namespace quorix
