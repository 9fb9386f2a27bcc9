// The histogram store's records and its housekeeping: initialization, the
// storage limit, the output unit, flushing, title copies and the fatal-error
// box that ends the program.
#include <algorithm>
#include <cstring>

#include "hist/hist.h"
#include "io/io.h"
#include "records/export.h"

QX_RECORD(quorix_gind, GIND, gind_)
QX_RECORD(quorix_cglib, CGLIB, cglib_)

namespace quorix {
namespace {

constexpr int32_t first_unit = 16;  // unit of the store's messages at start
constexpr int32_t box_width = 54;   // "+" line of the fatal box
constexpr size_t box_message_width = 40;

bool store_started = false;

void clear_index_and_words() {
  GIND.LENGTH = 0;
  std::memset(GIND.INDEX, 0, sizeof GIND.INDEX);
  std::memset(GIND.TITLC, ' ', sizeof GIND.TITLC);
  std::memset(CGLIB.BSTORE, 0, sizeof CGLIB.BSTORE);
}

}  // namespace

std::string_view text_argument(const char* text, size_t width, bool title) {
  size_t n = 0;
  while (n < width && text[n] != '\0' && !(title && text[n] == '$')) ++n;
  return std::string_view(text, n);
}

void g_init() {
  if (store_started) return;
  store_started = true;
  GIND.NVRS = hist_format;
  GIND.IOUT = first_unit;
  GIND.LENMAX = 0;
  clear_index_and_words();
}

int32_t store_unit() {
  g_init();
  return GIND.IOUT;
}

void glimit(int32_t lenmx) {
  g_init();
  if (lenmx < GIND.LENMAX) gstop1("glimit: cant decrease storage lenmx  =", lenmx);
  // BSTORE has 50000 words; a larger limit would let booking write past it.
  if (lenmx > hist_words) gstop1("glimit: storage above 50000, lenmx  =", lenmx);
  GIND.LENMAX = lenmx;
}

void goutpu(int32_t iout) {
  g_init();
  GIND.IOUT = iout;
}

void gflush() {
  g_init();
  clear_index_and_words();
}

bool gexist(int32_t id) { return jadres(id) != 0; }

void copch(std::string_view from, char* to) {
  bool dollar = false;
  for (size_t i = 0; i < static_cast<size_t>(hist_title_width); ++i) {
    char c = i < from.size() ? from[i] : ' ';
    if (c == '$') dollar = true;
    to[i] = dollar ? ' ' : c;
  }
}

void gstop1(std::string_view text, int32_t n) {
  int32_t unit = store_unit();
  char line[box_width];
  std::fill(line, line + box_width, '+');
  char message[box_message_width];
  std::fill(message, message + box_message_width, ' ');
  std::copy_n(text.data(), std::min(text.size(), box_message_width), message);
  const std::string_view plus_line(line, box_width);
  const std::string_view message_text(message, box_message_width);
  for (int32_t u : {unit, 6}) {
    io::write(u, "(a)", plus_line);
    io::write(u, "(a,a,i10,a)", "+ ", message_text, n, " +");
    io::write(u, "(a)", plus_line);
  }
  io::stop();
}

}  // namespace quorix
