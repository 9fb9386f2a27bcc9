// Numbered-unit layer: every record the package prints or reads goes through
// libf2c's formatted and list-directed statements, so layouts are interpreted
// by the Fortran run-time itself (for example F18.13 of 0.1 prints no zero
// before the point).
#include "io/io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <f2c.h>
// f2c.h defines function-like macros with common names; none is used here.
#undef abs
#undef min
#undef max
#undef dabs
#undef dmin
#undef dmax
#undef bit_test
#undef bit_clear
#undef bit_set

extern "C" {
int s_wsfe(cilist*);
int e_wsfe();
int do_fio(ftnint* count, char* item, ftnlen size);
int s_wsle(cilist*);
int e_wsle();
int do_lio(ftnint* type, ftnint* count, char* item, ftnlen size);
int s_rsfe(cilist*);
int e_rsfe();
int s_rsfi(icilist*);
int e_rsfi();
int s_rsle(cilist*);
int e_rsle();
integer f_open(olist*);
integer f_clos(cllist*);
integer f_back(alist*);
int s_stop(char*, ftnlen);
void f_init();
void f_exit();
int flush_();
extern flag f__init;

// libf2c's table of units (its fio.h), for the fields the standard streams
// need: every unit's FILE, and uwrt, "the last operation was a write".
struct f2c_unit {
  FILE* ufd;
  char* ufnm;
  long uinode;
  int udev;
  int url;
  flag useek, ufmt, urw, ublnk, uend, uwrt, uscrtch;
};
extern f2c_unit f__units[];
}

namespace quorix::io {
namespace {

// libf2c's type codes of list-directed items.
constexpr ftnint list_integer = 3;
constexpr ftnint list_real = 4;
constexpr ftnint list_double = 5;
constexpr ftnint list_logical = 8;
constexpr ftnint list_text = 9;

bool started = false;
int stop_status = 0;
void (*stop_note)() = nullptr;

// libf2c connects units 0, 5 and 6 to stderr, stdin and stdout, and when it
// closes a unit whose last operation was a write it truncates the file at
// the unit's position (after seeking to its end).  On the process's own
// streams that destroys whatever else was written to the same file (a batch
// system's log opened once for output and once for errors, a log several
// processes append to): the standard units are flushed and marked as not
// written, so closing them leaves the file and the stream's position alone.
bool is_standard_stream(const FILE* f) { return f == stdout || f == stderr || f == stdin; }

void release_standard_units() {
  for (int unit : {0, 5, 6}) {
    f2c_unit& u = f__units[unit];
    if (!is_standard_stream(u.ufd)) continue;
    std::fflush(u.ufd);
    u.uwrt = 0;
  }
}

// One statement is in progress at a time (the package is single-threaded);
// its control block must live until the statement ends.
cilist unit_control;
icilist text_control;

void put_items(const void* data, ftnint count, ftnlen size) {
  do_fio(&count, static_cast<char*>(const_cast<void*>(data)), size);
}

void list_items(ftnint type, const void* data, ftnint count, ftnlen size) {
  do_lio(&type, &count, static_cast<char*>(const_cast<void*>(data)), size);
}

// The run-time knows units 0..99 and aborts on any other; unit numbers come
// from callers' records (NOUT, IOUT), so an impossible one stops cleanly.
constexpr int last_unit = 99;
void check_output_unit(int unit) {
  if (unit >= 0 && unit <= last_unit) return;
  detail::begin_list_write(6);
  detail::list_put(" +++++ STOP: OUTPUT UNIT OUTSIDE 0..99, UNIT=");
  detail::list_put(static_cast<int32_t>(unit));
  detail::end_list_write();
  stop();
}

}  // namespace

void ensure_started() {
  if (started) return;
  started = true;
  if (!f__init) f_init();
  std::atexit(f_exit);
  // Runs before f_exit (exit handlers run last registered first).
  std::atexit(release_standard_units);
}

namespace detail {

void begin_formatted_write(int unit, const char* layout) {
  ensure_started();
  check_output_unit(unit);
  unit_control = cilist{0, unit, 0, const_cast<char*>(layout), 0};
  s_wsfe(&unit_control);
}

void put(int32_t value) { put_items(&value, 1, sizeof value); }
void put(float value) { put_items(&value, 1, sizeof value); }
void put(double value) { put_items(&value, 1, sizeof value); }
void put(std::string_view text) { put_items(text.data(), 1, static_cast<ftnlen>(text.size())); }
void put(std::span<const int32_t> values) {
  put_items(values.data(), static_cast<ftnint>(values.size()), sizeof(int32_t));
}
void put(std::span<const float> values) {
  put_items(values.data(), static_cast<ftnint>(values.size()), sizeof(float));
}
void put(std::span<const double> values) {
  put_items(values.data(), static_cast<ftnint>(values.size()), sizeof(double));
}
void end_formatted_write() { e_wsfe(); }

void begin_list_write(int unit) {
  ensure_started();
  check_output_unit(unit);
  unit_control = cilist{0, unit, 0, nullptr, 0};
  s_wsle(&unit_control);
}

void list_put(int32_t value) { list_items(list_integer, &value, 1, sizeof value); }
void list_put(float value) { list_items(list_real, &value, 1, sizeof value); }
void list_put(double value) { list_items(list_double, &value, 1, sizeof value); }
void list_put(bool value) {
  logical fortran_value = value ? 1 : 0;
  list_items(list_logical, &fortran_value, 1, sizeof fortran_value);
}
void list_put(std::string_view text) {
  list_items(list_text, text.data(), 1, static_cast<ftnlen>(text.size()));
}
void end_list_write() { e_wsle(); }

}  // namespace detail

reader reader::from_unit(int unit, const char* layout) {
  ensure_started();
  unit_control = cilist{1, unit, 1, const_cast<char*>(layout), 0};
  return reader(kind::unit_formatted, s_rsfe(&unit_control));
}

reader reader::from_text(std::string_view text, const char* layout) {
  ensure_started();
  text_control = icilist{1,
                         const_cast<char*>(text.data()),
                         1,
                         const_cast<char*>(layout),
                         static_cast<ftnint>(text.size()),
                         1};
  return reader(kind::text_formatted, s_rsfi(&text_control));
}

reader reader::list_from_unit(int unit) {
  ensure_started();
  unit_control = cilist{1, unit, 1, nullptr, 0};
  return reader(kind::unit_list, s_rsle(&unit_control));
}

reader::reader(reader&& other) noexcept
    : kind_(other.kind_), status_(other.status_), finished_(other.finished_) {
  other.finished_ = true;
}

namespace {
int read_item(bool list, ftnint type, void* data, ftnlen size) {
  ftnint count = 1;
  if (list) return do_lio(&type, &count, static_cast<char*>(data), size);
  return do_fio(&count, static_cast<char*>(data), size);
}
}  // namespace

reader& reader::operator>>(int32_t& value) {
  if (status_ == 0)
    status_ = read_item(kind_ == kind::unit_list, list_integer, &value, sizeof value);
  return *this;
}
reader& reader::operator>>(float& value) {
  if (status_ == 0) status_ = read_item(kind_ == kind::unit_list, list_real, &value, sizeof value);
  return *this;
}
reader& reader::operator>>(double& value) {
  if (status_ == 0)
    status_ = read_item(kind_ == kind::unit_list, list_double, &value, sizeof value);
  return *this;
}
reader& reader::operator>>(std::span<char> text) {
  if (status_ == 0)
    status_ = read_item(kind_ == kind::unit_list, list_text, text.data(),
                        static_cast<ftnlen>(text.size()));
  return *this;
}

int reader::finish() {
  if (finished_) return status_;
  finished_ = true;
  // A statement whose start failed has nothing to end.
  if (status_ != 0) return status_;
  switch (kind_) {
    case kind::unit_formatted:
      status_ = e_rsfe();
      break;
    case kind::text_formatted:
      status_ = e_rsfi();
      break;
    case kind::unit_list:
      status_ = e_rsle();
      break;
  }
  return status_;
}

reader::~reader() { finish(); }

int open(int unit, std::string_view file, const char* status) {
  ensure_started();
  olist control{1,
                unit,
                const_cast<char*>(file.data()),
                static_cast<ftnlen>(file.size()),
                const_cast<char*>(status),
                nullptr,
                nullptr,
                0,
                nullptr};
  return f_open(&control);
}

int close(int unit) {
  ensure_started();
  cllist control{1, unit, nullptr};
  return f_clos(&control);
}

int backspace(int unit) {
  ensure_started();
  alist control{1, unit};
  return f_back(&control);
}

void flush() {
  ensure_started();
  flush_();
}

bool unit_failed(int unit) {
  ensure_started();
  if (unit < 0 || unit > last_unit) return false;
  std::FILE* f = f__units[unit].ufd;
  if (f == nullptr) return false;
  return std::fflush(f) != 0 || std::ferror(f) != 0;
}

void set_stop_status(int status, void (*note)()) {
  stop_status = status;
  stop_note = note;
}

void stop() {
  ensure_started();
  release_standard_units();
  if (stop_status != 0) {
    f_exit();
    if (stop_note != nullptr) stop_note();
    std::exit(stop_status);
  }
  char nothing[1] = {0};
  s_stop(nothing, 0);
  std::exit(0);  // not reached: s_stop closes the units and exits with status 0
}

}  // namespace quorix::io
