// The store's text file: the index header, the 400 slots (id, start, fill
// count), the 400 titles and the used words of BSTORE, written with 16
// digits so that coded words come back exactly.  Reading either appends the
// file's histograms (renaming ids that exist by steps of 1000000) or adds
// them bin by bin into the histograms present, which merges the results of
// several runs.  A file comes from outside: it is read whole and checked
// before the store changes, and any fault stops with the file line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "hist/hist.h"
#include "io/io.h"
#include "records/export.h"

QX_RECORD(quorix_hruni, HRUNI, hruni_)

namespace quorix {
namespace {

constexpr double marker = 9999999999999.0;  // H1
constexpr int32_t rename_step = 1000000;
constexpr int32_t integers_per_record = 6;  // (6i10)
constexpr int32_t words_per_record = 3;     // (3d24.16)
constexpr int32_t integer_field = 10;
constexpr int32_t word_field = 24;
constexpr int32_t record_width = 80;  // widest record: a title
constexpr int32_t index_records = 3 * hist_slots / integers_per_record;
constexpr int32_t first_title_line = 2 + index_records;
constexpr int32_t first_word_line = first_title_line + hist_slots;

// The file as read, before anything of it reaches the store.
struct store_file {
  int32_t version, unit, lenmax, length;
  int32_t id[hist_slots], start[hist_slots], nent[hist_slots];
  char title[hist_slots][hist_title_width];
  double word[hist_words];
};
store_file file;
// Word Hk of the file's histogram at start s.
double file_word(int32_t s, int32_t k) { return file.word[s + k - 1]; }
int32_t index_buffer[3 * hist_slots];  // slots as the file lists them

struct read_messages {
  const char* name;  // operation named in the stop messages
  const char* old_format;
};
constexpr read_messages grin_text{"grin",
                                  "  +++++ warning (grin): histos produced by older version"};
constexpr read_messages grin2_text{"grin2",
                                   "  +++++ warning (grin2): histos produced by older version"};

// Stops reading the file: the fault and the file line on unit 6 and on the
// store's unit.
[[noreturn]] void bad_file(const read_messages& text, int32_t line, const char* fault) {
  const std::string prefix = std::string("+++++ ") + text.name + ": bad store file, line=";
  for (int32_t u : {6, store_unit()}) io::write_list(u, prefix, line, fault);
  io::stop();
}

// One record of the file into buf (blank-padded to 80 characters).
void read_record(const read_messages& text, int32_t unit, int32_t line, char* buf) {
  std::memset(buf, ' ', record_width);
  io::reader in = io::reader::from_unit(unit, "(a80)");
  in >> std::span<char>(buf, record_width);
  if (in.finish() != 0) bad_file(text, line, " record missing or unreadable");
}

// An integer right-justified in its field, as (i10) writes it: blanks, an
// optional sign and digits up to the last column, within 32 bits.
bool parse_integer(const char* field, int32_t& value) {
  int32_t i = 0;
  while (i < integer_field && field[i] == ' ') ++i;
  bool negative = false;
  if (i < integer_field && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  if (i == integer_field) return false;
  int64_t v = 0;
  for (; i < integer_field; ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    v = 10 * v + (field[i] - '0');
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

// A real right-justified in its field as (d24.16) writes it: a mantissa with
// a decimal point and an exponent introduced by D or E (or, for three-digit
// exponents, by its sign alone).
bool parse_word(const char* field, double& value) {
  int32_t i = 0;
  while (i < word_field && field[i] == ' ') ++i;
  if (i == word_field) return false;
  char text[word_field + 1];
  int32_t n = 0;
  const int32_t first = i;
  if (field[i] == '-' || field[i] == '+') text[n++] = field[i++];
  // The runtime writes infinities as INF and NaN as NAN, right-justified.
  const std::string_view rest(field + i, word_field - i);
  if (rest == "INF" || rest == "NAN") {
    value = rest == "NAN" ? std::numeric_limits<double>::quiet_NaN()
                          : std::numeric_limits<double>::infinity();
    if (field[first] == '-') value = -value;
    return true;
  }
  int32_t digits = 0;
  bool point = false;
  for (; i < word_field; ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    text[n++] = c;
  }
  if (digits == 0 || !point || i == word_field) return false;
  if (field[i] == 'D' || field[i] == 'E' || field[i] == 'd' || field[i] == 'e')
    ++i;
  else if (field[i] != '+' && field[i] != '-')
    return false;
  text[n++] = 'e';
  if (i < word_field && (field[i] == '+' || field[i] == '-')) text[n++] = field[i++];
  if (i == word_field) return false;
  for (; i < word_field; ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    text[n++] = field[i];
  }
  text[n] = '\0';
  value = std::strtod(text, nullptr);
  return true;
}

// Words of the histogram at start s in the file (its 2*nchx + 25 or
// nchx*nchy + 25), or 0 when its header is not that of a histogram with this
// id lying inside the file's words.
int32_t file_histogram_words(int32_t s, int32_t id, int32_t length) {
  if (s < 0 || s > length - 25) return 0;
  if (file_word(s, 1) != marker || file_word(s, 2) != code_word(id)) return 0;
  const double room = length - 25 - s;
  const double nchx = file_word(s, 8);
  const int32_t type = decode_word(file_word(s, 4));
  if (!(nchx >= 1 && nchx <= room && nchx == std::floor(nchx))) return 0;
  if (type == 1) return 2 * nchx <= room ? 2 * static_cast<int32_t>(nchx) + 25 : 0;
  if (type != 2) return 0;
  const double nchy = file_word(s, 12);
  if (!(nchy >= 1 && nchy <= room && nchy == std::floor(nchy) && nchx * nchy <= room)) return 0;
  return static_cast<int32_t>(nchx * nchy) + 25;
}

// Line of the file holding slot k's id.
int32_t index_line(int32_t k) { return 2 + 3 * (k - 1) / integers_per_record; }

// Reads the whole file on unit HRUNI into `file` and checks it: every record
// present, every number well formed, the word count within BSTORE, and every
// used slot pointing at a histogram of its id that lies inside the words.
// The check of the storage limit between the header and the rest is grin's.
void read_store_file(const read_messages& text, bool appending) {
  const int32_t unit = HRUNI.NHRUNI;
  char buf[record_width];
  read_record(text, unit, 1, buf);
  int32_t header[4];
  for (int32_t j = 0; j < 4; ++j)
    if (!parse_integer(buf + j * integer_field, header[j]))
      bad_file(text, 1, " number does not parse");
  file.version = header[0];
  file.unit = header[1];
  file.lenmax = header[2];
  file.length = header[3];
  if (file.length < 0 || file.length > hist_words)
    bad_file(text, 1, " word count does not fit the store");
  if (appending) {
    // LENMAX is caller-writable: the appended words must also fit BSTORE.
    const int64_t end = int64_t{GIND.LENGTH} + file.length;
    if (end >= GIND.LENMAX || end > hist_words)
      gstop1("++++ grin: to litle space, lenmax=", GIND.LENMAX);
  }
  if (file.version != GIND.NVRS) {
    io::write_list(store_unit(), text.old_format, file.version);
    io::write_list(6, text.old_format, file.version);
  }

  for (int32_t r = 0; r < index_records; ++r) {
    read_record(text, unit, 2 + r, buf);
    for (int32_t j = 0; j < integers_per_record; ++j)
      if (!parse_integer(buf + j * integer_field, index_buffer[r * integers_per_record + j]))
        bad_file(text, 2 + r, " number does not parse");
  }
  for (int32_t k = 0; k < hist_slots; ++k) {
    file.id[k] = index_buffer[3 * k];
    file.start[k] = index_buffer[3 * k + 1];
    file.nent[k] = index_buffer[3 * k + 2];
  }
  for (int32_t k = 0; k < hist_slots; ++k) {
    read_record(text, unit, first_title_line + k, buf);
    std::memcpy(file.title[k], buf, hist_title_width);
  }
  for (int32_t w = 0; w < file.length; w += words_per_record) {
    const int32_t line = first_word_line + w / words_per_record;
    read_record(text, unit, line, buf);
    for (int32_t j = 0; j < words_per_record && w + j < file.length; ++j)
      if (!parse_word(buf + j * word_field, file.word[w + j]))
        bad_file(text, line, " number does not parse");
  }

  for (int32_t k = 1; k <= hist_slots; ++k) {
    if (file.id[k - 1] == 0) continue;
    if (file.nent[k - 1] < 0) bad_file(text, index_line(k), " negative fill count");
    if (file_histogram_words(file.start[k - 1], file.id[k - 1], file.length) == 0)
      bad_file(text, index_line(k), " not a histogram of its id and size");
  }
}

void write_index_and_words(int32_t unit) {
  io::write(unit, "(6i10)", GIND.NVRS, GIND.IOUT, GIND.LENMAX, GIND.LENGTH);
  for (int32_t k = 1; k <= hist_slots; ++k) {
    index_buffer[3 * (k - 1)] = slot_id(k);
    index_buffer[3 * (k - 1) + 1] = slot_start(k);
    index_buffer[3 * (k - 1) + 2] = slot_nent(k);
  }
  io::write(unit, "(6i10)", std::span<const int32_t>(index_buffer));
  io::detail::begin_formatted_write(unit, "(a80)");
  for (int32_t k = 1; k <= hist_slots; ++k)
    io::detail::put(std::string_view(slot_title(k), hist_title_width));
  io::detail::end_formatted_write();
  if (GIND.LENGTH > 0)
    io::write(unit, "(3d24.16)", std::span<const double>(CGLIB.BSTORE, GIND.LENGTH));
}

}  // namespace

void grfile(int32_t nhruni) { HRUNI.NHRUNI = nhruni; }

void grout() {
  g_init();
  // LENGTH is caller-writable: only words inside BSTORE are written.
  if (GIND.LENGTH < 0 || GIND.LENGTH > hist_words)
    gstop1(" grout: damaged store, length=", GIND.LENGTH);
  write_index_and_words(HRUNI.NHRUNI);
}

void grend() { io::close(HRUNI.NHRUNI); }

void grin() {
  g_init();
  if (GIND.LENGTH < 0 || GIND.LENGTH > hist_words)
    gstop1("++++ grin: damaged store, length=", GIND.LENGTH);
  read_store_file(grin_text, true);

  // Free slots of the store and the ids the file's histograms will carry,
  // all settled before the store changes.
  int32_t first_free = 0;
  for (int32_t k = 1; k <= hist_slots && first_free == 0; ++k)
    if (slot_id(k) == 0) first_free = k;
  if (first_free == 0) gstop1("++++ grin: to many histos, idmx=", hist_slots);
  int32_t free_slots = 0;
  for (int32_t k = first_free; k <= hist_slots; ++k)
    if (slot_id(k) == 0) ++free_slots;
  int32_t wanted = 0;
  for (int32_t k = 0; k < hist_slots; ++k)
    if (file.id[k] != 0) ++wanted;
  if (wanted > free_slots) gstop1("++++ grin: to many histos, idmx=", hist_slots);

  int32_t new_id[hist_slots];
  int32_t assigned = 0;
  auto taken = [&](int32_t id) {
    if (jadre2(id) != 0) return true;
    for (int32_t j = 0; j < assigned; ++j)
      if (new_id[j] == id) return true;
    return false;
  };
  for (int32_t k = 0; k < hist_slots; ++k) {
    if (file.id[k] == 0) continue;
    int32_t id = file.id[k];
    while (taken(id)) {
      // Renaming stays inside 32 bits.
      if (std::abs(int64_t{id}) > std::numeric_limits<int32_t>::max() - rename_step)
        bad_file(grin_text, index_line(k + 1), " id cannot be renamed within 32 bits");
      id += id > 0 ? rename_step : -rename_step;
    }
    new_id[assigned++] = id;
  }

  const int32_t s0 = GIND.LENGTH;
  std::copy(file.word, file.word + file.length, &store_word(1) + s0);
  GIND.LENGTH = s0 + file.length;
  int32_t slot = first_free;
  assigned = 0;
  for (int32_t k = 0; k < hist_slots; ++k) {
    if (file.id[k] == 0) continue;
    while (slot_id(slot) != 0) ++slot;
    const int32_t id = new_id[assigned++];
    slot_id(slot) = id;
    slot_start(slot) = file.start[k] + s0;
    slot_nent(slot) = file.nent[k];
    std::memcpy(slot_title(slot), file.title[k], hist_title_width);
    store_word(slot_start(slot) + 2) = code_word(id);
  }
}

void grin2() {
  g_init();
  read_store_file(grin2_text, false);

  // Each file histogram with its partner in the store (0: skipped), and the
  // fill counts checked against 32 bits, before anything is added.
  int32_t partner[hist_slots] = {};
  int64_t counts[hist_slots + 1] = {};
  for (int32_t k = 1; k <= hist_slots; ++k) counts[k] = slot_nent(k);
  int32_t used = 0;
  while (used < hist_slots && file.id[used] != 0) ++used;
  for (int32_t k = 0; k < used; ++k) {
    const int32_t id = file.id[k];
    const int32_t target = jadres(id);
    if (target == 0) {
      io::write_list(6, " Grin2: unmached histo ID=", id, "  Skipped");
      continue;
    }
    const char* damaged = " grin2: damaged histogram, id=";
    const int32_t s = checked_start(target, id, damaged);
    const int32_t f = file.start[k];
    const int32_t type = decode_word(file_word(f, 4));
    bool same = decode_word(store_word(s + 4)) == type;
    if (same && type == 1) {
      same = checked_bins(s, id, damaged) == file_word(f, 8);
    } else if (same) {
      int32_t nchx = 0, nchy = 0;
      checked_cells(s, id, damaged, nchx, nchy);
      same = nchx == file_word(f, 8) && nchy == file_word(f, 12);
    }
    if (!same) {
      io::write_list(6, " Grin2: non-equal binning ID=", id, "  Skipped");
      continue;
    }
    counts[target] += file.nent[k];
    if (counts[target] > std::numeric_limits<int32_t>::max())
      bad_file(grin2_text, index_line(k + 1), " fill count does not fit 32 bits");
    partner[k] = target;
  }

  for (int32_t k = 0; k < used; ++k) {
    const int32_t target = partner[k];
    if (target == 0) continue;
    const int32_t s = slot_start(target);
    const int32_t f = file.start[k];
    slot_nent(target) += file.nent[k];
    if (decode_word(file_word(f, 4)) == 1) {
      // Sums H12..H23, the largest weight H24, then contents and error sums.
      for (int32_t w = 12; w <= 23; ++w) store_word(s + w) += file_word(f, w);
      store_word(s + 24) = std::max(store_word(s + 24), file_word(f, 24));
      const int32_t bins = 2 * static_cast<int32_t>(file_word(f, 8));
      for (int32_t w = 25; w <= 24 + bins; ++w) store_word(s + w) += file_word(f, w);
    } else {
      // Two dimensions: the nine region sums H16..H24 and the cells.
      const int32_t cells = static_cast<int32_t>(file_word(f, 8) * file_word(f, 12));
      for (int32_t w = 16; w <= 24 + cells; ++w) store_word(s + w) += file_word(f, w);
    }
  }
}

}  // namespace quorix
