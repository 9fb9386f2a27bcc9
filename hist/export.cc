// Exported symbols of the histogram store: C names with arguments by
// reference, Fortran aliases, and Fortran wrappers that take the hidden text
// lengths at the end of the argument list.
#include <algorithm>
#include <cstddef>

#include "hist/hist.h"
#include "records/export.h"

namespace {

// Besides capping the titles read, this sizes the local buffers of copch_ and ginbo1_, so it must
// not be smaller than what quorix::copch and quorix::ginbo1 write into them.
constexpr size_t title_width = 80;
// The gidopt wrappers hand on at most this many characters, so an eight-character Fortran option
// is cut to its first four.
constexpr size_t option_width = 4;
constexpr size_t message_width = 40;

// A Fortran text of the given length, read no further than width.
std::string_view fortran_text(const char* text, size_t length, size_t width, bool title = false) {
  // A Fortran text has no closing NUL, so its length has to bound the read. With a width of 80, a
  // text of 10 characters is read for 10 and one of 120 for 80.
  return quorix::text_argument(text, std::min(length, width), title);
}

}  // namespace

QX_API void g_init() { quorix::g_init(); }
// A routine without text arguments has the same argument list under both names, so an alias is
// enough. Those that take text need a second body, because Fortran appends the lengths.
QX_ALIAS(g_init, g_init_)
QX_API void glimit(const int32_t* lenmx) { quorix::glimit(*lenmx); }
QX_ALIAS(glimit, glimit_)
QX_API void goutpu(const int32_t* iout) { quorix::goutpu(*iout); }
QX_ALIAS(goutpu, goutpu_)
QX_API void gflush() { quorix::gflush(); }
QX_ALIAS(gflush, gflush_)
QX_API int32_t gexist(const int32_t* id) { return quorix::gexist(*id) ? 1 : 0; }
QX_ALIAS(gexist, gexist_)
QX_API int32_t jadres(const int32_t* id) { return quorix::jadres(*id); }
QX_ALIAS(jadres, jadres_)
QX_API int32_t jadre2(const int32_t* id) { return quorix::jadre2(*id); }
QX_ALIAS(jadre2, jadre2_)

QX_API void gbook1(const int32_t* id, const char* title, const int32_t* nchx, const double* xl,
                   const double* xu) {
  // No length comes with the C call, so the width is the only bound that can be given here.
  quorix::gbook1(*id, quorix::text_argument(title, title_width, true), *nchx, *xl, *xu);
}
QX_API void gbook1_(const int32_t* id, const char* title, const int32_t* nchx, const double* xl,
                    const double* xu, size_t title_length) {
  // The hidden length arrives by value, unlike the declared arguments, which are all pointers.
  quorix::gbook1(*id, fortran_text(title, title_length, title_width, true), *nchx, *xl, *xu);
}
QX_API void gbook2(const int32_t* id, const char* title, const int32_t* nchx, const double* xl,
                   const double* xu, const int32_t* nchy, const double* yl, const double* yu) {
  quorix::gbook2(*id, quorix::text_argument(title, title_width, true), *nchx, *xl, *xu, *nchy, *yl,
                 *yu);
}
QX_API void gbook2_(const int32_t* id, const char* title, const int32_t* nchx, const double* xl,
                    const double* xu, const int32_t* nchy, const double* yl, const double* yu,
                    size_t title_length) {
  // The title is the second argument, yet its length stands after yu, since hidden lengths follow
  // the whole declared list.
  quorix::gbook2(*id, fortran_text(title, title_length, title_width, true), *nchx, *xl, *xu, *nchy,
                 *yl, *yu);
}
QX_API void gf1(const int32_t* id, const double* x, const double* wt) { quorix::gf1(*id, *x, *wt); }
QX_ALIAS(gf1, gf1_)
QX_API void gfill(const int32_t* id, const double* x, const double* y, const double* wt) {
  // All four pointers are dereferenced before the call, so y must point to a double even when the
  // caller has no use for it.
  quorix::gfill(*id, *x, *y, *wt);
}
QX_ALIAS(gfill, gfill_)
QX_API double gi(const int32_t* id, const int32_t* ib) { return quorix::gi(*id, *ib); }
QX_ALIAS(gi, gi_)
QX_API double gie(const int32_t* id, const int32_t* ib) { return quorix::gie(*id, *ib); }
QX_ALIAS(gie, gie_)

QX_API void gidopt(const int32_t* id, const char* ch) {
  quorix::gidopt(*id, quorix::text_argument(ch, option_width));
}
QX_API void gidopt_(const int32_t* id, const char* ch, size_t ch_length) {
  quorix::gidopt(*id, fortran_text(ch, ch_length, option_width));
}
QX_API void goptou(const int32_t* id, int32_t* ioplog, int32_t* iopsla, int32_t* ioperb,
                   int32_t* iopsc1, int32_t* iopsc2) {
  // Each of the five option pointers is dereferenced, so a caller interested in one option must
  // still supply variables for the others.
  quorix::goptou(*id, *ioplog, *iopsla, *ioperb, *iopsc1, *iopsc2);
}
QX_ALIAS(goptou, goptou_)

QX_API void copch(const char* from, char* to) {
  // The size of the destination is not known here, so the caller must provide room for everything
  // quorix::copch writes.
  quorix::copch(quorix::text_argument(from, title_width, true), to);
}
QX_API void copch_(const char* from, char* to, size_t from_length, size_t to_length) {
  // quorix::copch is given no destination length, so it writes to a full-width buffer first.
  // Writing straight to a shorter Fortran variable would overrun it.
  char title[title_width];
  quorix::copch(fortran_text(from, from_length, title_width, true), title);
  // A destination of 20 characters receives the first 20 of the title, and no more than 80 are
  // copied whatever its length.
  std::copy_n(title, std::min(to_length, title_width), to);
}
QX_API void gstop1(const char* text, const int32_t* n) {
  quorix::gstop1(quorix::text_argument(text, message_width), *n);
}
QX_API void gstop1_(const char* text, const int32_t* n, size_t text_length) {
  // The number is declared before the hidden length, so n keeps the same position in both
  // versions.
  quorix::gstop1(fortran_text(text, text_length, message_width), *n);
}

QX_API void gprint(const int32_t* id) { quorix::gprint(*id); }
QX_ALIAS(gprint, gprint_)
QX_API void gistdo() { quorix::gistdo(); }
QX_ALIAS(gistdo, gistdo_)
QX_API void gmonit(const int32_t* mode, const int32_t* id, double* wt, double* wtmax, double* rn) {
  quorix::gmonit(*mode, *id, *wt, *wtmax, *rn);
}
QX_ALIAS(gmonit, gmonit_)

QX_API void ginbo1(const int32_t* id, char* title, int32_t* nchx, double* xl, double* xu) {
  // The title is an output here and carries no length, so the caller's array must hold all that
  // quorix::ginbo1 stores.
  quorix::ginbo1(*id, title, *nchx, *xl, *xu);
}
QX_API void ginbo1_(const int32_t* id, char* title, int32_t* nchx, double* xl, double* xu,
                    size_t title_length) {
  // The title is fetched at full width and then fitted to the caller's variable: a length of 20
  // takes the first 20 characters, a length of 100 takes all 80 and then 20 blanks.
  char stored[title_width];
  quorix::ginbo1(*id, stored, *nchx, *xl, *xu);
  // A Fortran text longer than the title is blank-filled.
  for (size_t i = 0; i < title_length; ++i) title[i] = i < title_width ? stored[i] : ' ';
}
QX_API void ginbo2(const int32_t* id, int32_t* nchx, double* xl, double* xu, int32_t* nchy,
                   double* yl, double* yu) {
  quorix::ginbo2(*id, *nchx, *xl, *xu, *nchy, *yl, *yu);
}
// No title is returned for this kind, so there is no hidden length and one body serves both names.
QX_ALIAS(ginbo2, ginbo2_)
QX_API void gunpak(const int32_t* id, double* array, const char* choice) {
  // "ERROR" is not "ERRO": the text is compared whole, up to its NUL.
  quorix::gunpak(*id, array, quorix::text_argument(choice, title_width));
}
// The view carries its own length, so the text needs no NUL, and it is not cut to a width as
// fortran_text would do.
QX_API void gunpak_(const int32_t* id, double* array, const char* choice, size_t choice_length) {
  // The whole blank-padded text takes part in the comparison with "ERRO".
  quorix::gunpak(*id, array, std::string_view(choice, choice_length));
}
QX_API void gpak(const int32_t* id, const double* array) { quorix::gpak(*id, array); }
// The array comes without a length, so its size cannot be checked here and is the caller's
// responsibility.
QX_ALIAS(gpak, gpak_)
QX_API void gpake(const int32_t* id, const double* array) { quorix::gpake(*id, array); }
QX_ALIAS(gpake, gpake_)
QX_API void grang1(const int32_t* id, double* yl, double* yu) { quorix::grang1(*id, *yl, *yu); }
QX_ALIAS(grang1, grang1_)
QX_API void gmaxim(const int32_t* id, const double* wmax) { quorix::gmaxim(*id, *wmax); }
QX_ALIAS(gmaxim, gmaxim_)
QX_API void gminim(const int32_t* id, const double* wmin) { quorix::gminim(*id, *wmin); }
QX_ALIAS(gminim, gminim_)
QX_API void gmimax(const int32_t* id, const double* wmin, const double* wmax) {
  quorix::gmimax(*id, *wmin, *wmax);
}
QX_ALIAS(gmimax, gmimax_)

QX_API void gopera(const int32_t* id1, const char* chr, const int32_t* id2, const int32_t* id3,
                   const double* f1, const double* f2) {
  // The operation is a single character, so just the first one is read and no closing NUL is
  // needed.
  quorix::gopera(*id1, chr[0], *id2, *id3, *f1, *f2);
}
QX_API void gopera_(const int32_t* id1, const char* chr, const int32_t* id2, const int32_t* id3,
                    const double* f1, const double* f2, size_t chr_length) {
  // A text of length zero has no first character to read, so a blank is passed instead. For "+  "
  // with length 3 the operation is '+'.
  quorix::gopera(*id1, chr_length > 0 ? chr[0] : ' ', *id2, *id3, *f1, *f2);
}
QX_API void gbfun1(const int32_t* id, const char* title, const int32_t* nchx, const double* xmin,
                   const double* xmax, quorix::histogram_function func) {
  quorix::gbfun1(*id, quorix::text_argument(title, title_width, true), *nchx, *xmin, *xmax, func);
}
QX_API void gbfun1_(const int32_t* id, const char* title, const int32_t* nchx, const double* xmin,
                    const double* xmax, quorix::histogram_function func, size_t title_length) {
  // The title's length comes after the function pointer, so func must stay the last declared
  // argument for the two to line up.
  quorix::gbfun1(*id, fortran_text(title, title_length, title_width, true), *nchx, *xmin, *xmax,
                 func);
}
QX_API void gbfun2(const int32_t* id, const char* title, const int32_t* nchx, const double* xmin,
                   const double* xmax, quorix::histogram_function func) {
  quorix::gbfun2(*id, quorix::text_argument(title, title_width, true), *nchx, *xmin, *xmax, func);
}
QX_API void gbfun2_(const int32_t* id, const char* title, const int32_t* nchx, const double* xmin,
                    const double* xmax, quorix::histogram_function func, size_t title_length) {
  quorix::gbfun2(*id, fortran_text(title, title_length, title_width, true), *nchx, *xmin, *xmax,
                 func);
}
QX_API void greset(const int32_t* id) { quorix::greset(*id); }
QX_ALIAS(greset, greset_)
QX_API void gdelet(const int32_t* id) { quorix::gdelet(*id); }
QX_ALIAS(gdelet, gdelet_)

// The file name and option texts of grfile and grend are not read.
QX_API void grfile(const int32_t* nhruni, const char*, const char*) { quorix::grfile(*nhruni); }
// The two lengths belong to the two unread texts. They stay in the signature so that it matches
// the argument list a Fortran caller passes.
QX_API void grfile_(const int32_t* nhruni, const char*, const char*, size_t, size_t) {
  quorix::grfile(*nhruni);
}
QX_API void grout() { quorix::grout(); }
QX_ALIAS(grout, grout_)
QX_API void grin() { quorix::grin(); }
QX_ALIAS(grin, grin_)
QX_API void grin2() { quorix::grin2(); }
QX_ALIAS(grin2, grin2_)
QX_API void grend(const char*) { quorix::grend(); }
// The text and its length are accepted only to match the call, so the pointer is never
// dereferenced.
QX_API void grend_(const char*, size_t) { quorix::grend(); }
