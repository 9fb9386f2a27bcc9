// Line-printer picture of a one-dimensional histogram: a header with the
// statistics, then one record per bin with its lower edge, content (and
// error) and a bar of "X" from the zero column to the value's column, on a
// linear or logarithmic scale 67 (54 with errors) columns wide; a
// two-dimensional histogram prints as a map of symbols.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "hist/hist.h"
#include "io/io.h"

namespace quorix {
namespace {

constexpr int32_t line_width = 105;   // line buffer of the printer
constexpr int32_t plain_width = 67;   // picture width without errors
constexpr int32_t error_width = 54;   // picture width with errors
constexpr double bmax_margin = 1e-5;  // bmax = bmin + 1e-5 |bmin| at start
constexpr double log_floor = 10000;   // logarithmic bmin <= 0 becomes bmax/10000
constexpr double zero_shift = 1.00001;
constexpr double column_shift = 1.0001;

// Column from a scaled value, kept within -1..line_width so that NaN or
// infinite limits cannot produce an undefined conversion.
int32_t column_of(double v) {
  if (!(v > -1.0)) return -1;
  if (v >= line_width) return line_width;
  return static_cast<int32_t>(v);
}

// Map of a two-dimensional histogram: one row per x bin, one symbol per
// y bin, the symbol counting the content in steps of one (blank when empty,
// "*" from 21 on), framed by "x" and "X".
void print_map(int32_t unit, int32_t id, int32_t s) {
  static constexpr std::string_view symbols = " 123456789ABCDEFGHIJK*";
  int32_t nchx = 0, nchy = 0;
  checked_cells(s, id, " gprint: damaged histogram, id=", nchx, nchy);
  auto frame = [unit, nchy] {
    io::detail::begin_formatted_write(unit, "(1H ,10X,2Hxx,100A1)");
    for (int32_t iy = 1; iy <= nchy; ++iy) io::detail::put("X");
    io::detail::end_formatted_write();
  };
  frame();
  for (int32_t ix = 1; ix <= nchx; ++ix) {
    io::detail::begin_formatted_write(unit, "(1H ,10X,1Hx,100A1)");
    for (int32_t iy = 1; iy <= nchy; ++iy) {
      const double v = store_word(s + 24 + ix + (iy - 1) * nchx);
      int32_t n = std::clamp(integer_part(v + 1.99999), 1, 22);
      if (std::fabs(v) < 1e-20) n = 1;
      io::detail::put(symbols.substr(n - 1, 1));
    }
    io::detail::put("X");
    io::detail::end_formatted_write();
  }
  frame();
}

void both_units(int32_t unit, std::string_view text, int32_t id) {
  io::write_list(unit, text, id);
  io::write_list(6, text, id);
}

}  // namespace

void gprint(int32_t id) {
  const int32_t unit = store_unit();
  const int32_t k = jadres(id);
  if (k == 0) {
    both_units(unit, " +++GPRINT: NONEXISTING HISTO", id);
    return;
  }
  const char* damaged = " gprint: damaged histogram, id=";
  const int32_t s = checked_start(k, id, damaged);
  const int32_t idec = decode_word(store_word(s + 2));
  if (idec != id) io::write_list(6, "++++GPRINT: PANIC! ID,IDEC=", id, idec);
  // Options decoded here: a second lookup would disturb the prediction.
  const int32_t options = decode_word(store_word(s + 3));
  const int32_t ioplog = option_digit(options, 1);
  const int32_t ioperb = option_digit(options, 100);
  const int32_t iopsc1 = option_digit(options, 1000);
  const int32_t iopsc2 = option_digit(options, 10000);
  const int32_t nch = ioperb == 2 ? error_width : plain_width;
  const int32_t nent = slot_nent(k);
  if (nent == 0) {
    both_units(unit, " +++GPRINT: nent.eq.0", id);
    return;
  }
  io::write(unit, "(a)", "1");
  io::write(unit, "(1X,I6,10X,A)", id, std::string_view(slot_title(k), hist_title_width));
  const int32_t type = decode_word(store_word(s + 4));
  if (type != 1) {
    if (type == 2) print_map(unit, id, s);
    return;
  }

  const int32_t nchx = checked_bins(s, id, damaged);
  auto content = [s](int32_t bin) { return store_word(s + 24 + bin); };
  double bmin = content(1);
  double bmax = bmin + bmax_margin * std::fabs(bmin);
  for (int32_t bin = 1; bin <= nchx; ++bin) {
    bmax = std::max(bmax, content(bin));
    bmin = std::min(bmin, content(bin));
  }
  if (bmax == bmin) {
    io::write_list(unit, " +++GPRINT: bmin.eq.bmax", id, bmin);
    io::write_list(6, " +++GPRINT: bmin.eq.bmax", id, bmin);
    return;
  }
  if (iopsc1 == 2) bmin = store_word(s + 5);
  if (iopsc2 == 2) bmax = store_word(s + 6);
  const bool logarithmic = ioplog == 2;
  if (logarithmic && bmin <= 0) bmin = bmax / log_floor;
  if (bmax - bmin == 0) {
    io::write_list(unit, " +++GPRINT: wrong plotting limits", id, bmin, bmax);
    io::write_list(6, " +++GPRINT: wrong plotting limits", id, bmin, bmax);
    return;
  }
  double f = 0;
  int32_t z = 0;
  if (logarithmic) {
    f = (nch - 1) / (std::log(bmax) - std::log(bmin));
    z = column_of(zero_shift - std::log(bmin) * f);
  } else {
    f = (nch - 1) / (bmax - bmin);
    z = column_of(zero_shift - bmin * f);
  }

  const double sum = store_word(s + 19);
  io::write(unit, "(4a15      )", "nent", "sum", "bmin", "bmax");
  io::write(unit, "(i15,3e15.5)", nent, sum, bmin, bmax);
  io::write(unit, "(4a15  )", "undf", "ovef", "avex");
  io::write(unit, "(4e15.5)", store_word(s + 12), store_word(s + 14), sum / nent);
  if (logarithmic) io::write(unit, "(35X,17Hlogarithmic scale)");

  z = std::clamp(z, 0, nch);
  const double xl = store_word(s + 9);
  const double xu = store_word(s + 10);
  char line[line_width];
  for (int32_t bin = 1; bin <= nchx; ++bin) {
    const double x = xl + (bin - 1) * (xu - xl) / nchx;
    std::fill(line, line + line_width, ' ');
    line[0] = 'I';
    line[nch - 1] = 'I';
    const double y = std::min(std::max(content(bin), bmin), bmax);
    const int32_t c = logarithmic ? column_of(std::log(y / bmin) * f + column_shift)
                                  : column_of((y - bmin) * f + column_shift);
    const int32_t from = std::min(std::max(std::min(c, z), 1), nch);
    const int32_t to = std::min(std::max({c, z, 1}), nch);
    for (int32_t column = from; column <= to; ++column) line[column - 1] = 'X';
    if (z >= 1) line[z - 1] = '0';
    if (ioperb == 2) {
      io::detail::begin_formatted_write(unit, "(a,f7.4,  a,d14.6,  a,d14.6, 132a1 )");
      io::detail::put(" ");
      io::detail::put(x);
      io::detail::put(" ");
      io::detail::put(content(bin));
      io::detail::put(" ");
      io::detail::put(std::sqrt(std::fabs(store_word(s + 24 + nchx + bin))));
    } else {
      io::detail::begin_formatted_write(unit, "(a, f7.4,  a, d14.6,  132a1)");
      io::detail::put(" ");
      io::detail::put(x);
      io::detail::put(" ");
      io::detail::put(content(bin));
    }
    io::detail::put(" ");
    // One character per A1 item.
    for (int32_t column = 0; column < nch; ++column)
      io::detail::put(std::string_view(line + column, 1));
    io::detail::end_formatted_write();
  }
}

void gistdo() {
  for (int32_t k = 1; k <= hist_slots; ++k)
    if (slot_id(k) > 0) gprint(slot_id(k));
}

}  // namespace quorix
