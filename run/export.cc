// Exported symbols of run control, command file, dispatcher and event
// record: C names with arguments by reference, Fortran aliases, and Fortran
// wrappers that take the hidden text lengths at the end.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "records/export.h"
#include "run/run.h"

namespace {

constexpr size_t label_width = 8;  // dumpr's word

// A C text: up to its first NUL, at most width characters.
std::string_view c_text(const char* text, size_t width) {
  return text == nullptr ? std::string_view() : std::string_view(text, strnlen(text, width));
}
// A C text of unstated width: up to its first NUL.
std::string_view c_text(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}
// A Fortran text of the given length, read no further than width.
std::string_view fortran_text(const char* text, size_t length, size_t width) {
  return std::string_view(text, std::min(length, width));
}

}  // namespace

QX_API void initialize() { quorix::initialize(); }
QX_ALIAS(initialize, initialize_)
QX_API void nextevent() { quorix::nextevent(); }
QX_ALIAS(nextevent, nextevent_)
QX_API void finalize() { quorix::finalize(); }
QX_ALIAS(finalize, finalize_)

QX_API void quorix_read_cmd(int32_t* ok) { *ok = quorix::quorix_read_cmd() ? 1 : 0; }
QX_ALIAS(quorix_read_cmd, quorix_read_cmd_)

QX_API void quorixcommands(const char* line) {
  quorix::quorixcommands(c_text(line, quorix::command_record_width));
}
QX_API void quorixcommands_(const char* line, size_t line_length) {
  quorix::quorixcommands(fortran_text(line, line_length, quorix::command_record_width));
}

QX_API int32_t lenocc(const char* text) { return quorix::lenocc(c_text(text)); }
QX_API int32_t lenocc_(const char* text, size_t text_length) {
  return quorix::lenocc(std::string_view(text, text_length));
}

// Only positions up to jr are looked at, so the C text is measured no
// further than that.
QX_API int32_t icfind(const char* ch, const char* text, const int32_t* jl, const int32_t* jr) {
  const size_t reach = *jr > 0 ? static_cast<size_t>(*jr) : 0;
  return quorix::icfind(c_text(ch, 1), c_text(text, reach), *jl, *jr);
}
QX_API int32_t icfind_(const char* ch, const char* text, const int32_t* jl, const int32_t* jr,
                       size_t ch_length, size_t text_length) {
  return quorix::icfind(std::string_view(ch, std::min<size_t>(ch_length, 1)),
                        std::string_view(text, text_length), *jl, *jr);
}

namespace quorix {
QX_API void quorix(const int32_t* mode, double* xpar, int32_t* npar) { quorix(*mode, xpar, npar); }
}  // namespace quorix
extern "C" QX_VISIBLE void quorix_(const int32_t* mode, double* xpar, int32_t* npar)
    __attribute__((alias("quorix")));

QX_API void quorix_results(double* xpar, int32_t* npar) { quorix::quorix_results(xpar, npar); }
QX_ALIAS(quorix_results, quorix_results_)
QX_API void quorix_running_cross_section(double* xsec, double* relative_error) {
  quorix::quorix_running_cross_section(*xsec, *relative_error);
}
QX_ALIAS(quorix_running_cross_section, quorix_running_cross_section_)

QX_API void qxclen() { quorix::qxclen(); }
QX_ALIAS(qxclen, qxclen_)
QX_API void dumgen() { quorix::dumgen(); }
QX_ALIAS(dumgen, dumgen_)

QX_API void qxepc() { quorix::qxepc(); }
QX_ALIAS(qxepc, qxepc_)
QX_API void dumps(const int32_t* unit) { quorix::dumps(*unit); }
QX_ALIAS(dumps, dumps_)
QX_API void dumpr(const int32_t* unit, const char* word, const double* p, const double* q) {
  quorix::dumpr(*unit, c_text(word, label_width), p, q);
}
QX_API void dumpr_(const int32_t* unit, const char* word, const double* p, const double* q,
                   size_t word_length) {
  quorix::dumpr(*unit, fortran_text(word, word_length, label_width), p, q);
}
