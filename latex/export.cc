// Exported symbols of the LaTeX writer: C names with arguments by reference,
// Fortran aliases, and Fortran wrappers that take the hidden text lengths at
// the end of the argument list.
#include "records/export.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "hist/hist.h"
#include "latex/latex.h"

namespace {

// A C text carries no length, so these widths bound how far one is read. The Fortran wrappers cap
// single texts with the same numbers. Four characters are enough for gplset, which compares no
// more than that.
constexpr size_t option_width = 4;
constexpr size_t symbol_width = 80;
constexpr size_t macro_width = 8;
// Width of a title or table caption, and also the distance between consecutive lines when a C
// caller passes a block of caption or label lines.
constexpr size_t line_width = 64;
// Strides of the C arrays of column titles and number layouts. They equal the widths the table
// code reads from each entry, so neighbouring entries do not run together.
constexpr size_t ccol_width = 16;
constexpr size_t fmt_width = 8;

// One character of a C text (NUL reads as blank).
char c_char(const char* text) { return text[0] == '\0' ? ' ' : text[0]; }
// One character of a Fortran text of the given length.
char fortran_char(const char* text, size_t length) { return length == 0 ? ' ' : text[0]; }

std::string_view c_text(const char* text, size_t width) {
  return quorix::text_argument(text, width);
}
// The hidden length marks the end, since a Fortran text has no terminator. With width 64 a length
// of 100 gives 64 characters and a length of 10 gives 10, trailing blanks included. The view
// points into the caller's storage and must not outlive the call.
std::string_view fortran_text(const char* text, size_t length, size_t width) {
  return std::string_view(text, std::min(length, width));
}

}  // namespace

// Fortran passes scalars by address, so the numbers arrive as pointers here and are read before
// the call. The pointers must be valid.
QX_API void gplint(const int32_t* lint) { quorix::gplint(*lint); }
// One body can serve both names because the argument list holds no text and so no hidden lengths.
// Routines with text arguments get a separate wrapper instead.
QX_ALIAS(gplint, gplint_)
QX_API void gplcap(const int32_t* ifile) { quorix::gplcap(*ifile); }
QX_ALIAS(gplcap, gplcap_)
QX_API void gplend() { quorix::gplend(); }
QX_ALIAS(gplend, gplend_)

QX_API void gplot(const int32_t* id, const char* ch, const char* chmark) {
  // An empty ch reads as blank, which starts a new figure with the step outline as its style.
  quorix::gplot(*id, c_char(ch), c_char(chmark));
}
// The hidden lengths come by value after the declared arguments, in the order of the texts.
// Changing that order would pair a text with the wrong length.
QX_API void gplot_(const int32_t* id, const char* ch, const char* chmark, size_t ch_length,
                   size_t chmark_length) {
  quorix::gplot(*id, fortran_char(ch, ch_length), fortran_char(chmark, chmark_length));
}
QX_API void lfram1(const int32_t* id, const int32_t* kax, const int32_t* kay) {
  quorix::lfram1(*id, *kax, *kay);
}
QX_ALIAS(lfram1, lfram1_)
QX_API void saxix(const int32_t* kax, const double* xl, const double* xu, int32_t* ntipx,
                  double* tipsx) {
  // ntipx is handed on as a reference, so the routine can store into the caller's variable. lfram1
  // provides max_ticks entries for the array.
  quorix::saxix(*kax, *xl, *xu, *ntipx, tipsx);
}
QX_ALIAS(saxix, saxix_)
QX_API void saxiy(const int32_t* kay, const double* yl, const double* yu, int32_t* ntipy,
                  double* tipsy) {
  quorix::saxiy(*kay, *yl, *yu, *ntipy, tipsy);
}
QX_ALIAS(saxiy, saxiy_)
QX_API void plhist(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
                   const double* yu, const double* yy, const int32_t* ker, const double* yer) {
  // yy must hold nchx values. yer is read when ker is 1 and otherwise left alone.
  quorix::plhist(*kax, *kay, *nchx, *yl, *yu, yy, *ker, yer);
}
QX_ALIAS(plhist, plhist_)
QX_API void plhis2(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
                   const double* yu, const double* yy, const int32_t* ker, const double* yer) {
  quorix::plhis2(*kax, *kay, *nchx, *yl, *yu, yy, *ker, yer);
}
QX_ALIAS(plhis2, plhis2_)
QX_API void plcirc(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
                   const double* yu, const double* yy) {
  // The smooth line has no error bars, so neither ker nor yer is taken.
  quorix::plcirc(*kax, *kay, *nchx, *yl, *yu, yy);
}
QX_ALIAS(plcirc, plcirc_)
QX_API double aprof(const double* x, const int32_t* n, const double* y) {
  // x counts in bins, with whole numbers at the bin contents: for n = 10, x = 3 returns y[2].
  // Outside 0 to n + 1 the result is a tiny negative number.
  return quorix::aprof(*x, *n, y);
}
QX_ALIAS(aprof, aprof_)

QX_API void gplset(const char* ch, const double* xx) {
  quorix::gplset(c_text(ch, option_width), *xx);
}
QX_API void gplset_(const char* ch, const double* xx, size_t ch_length) {
  quorix::gplset(fortran_text(ch, ch_length, option_width), *xx);
}
QX_API void gpltit(const char* title) {
  // The title is limited to one line here, and gpltit then cuts it at the first dollar sign.
  quorix::gpltit(quorix::text_argument(title, line_width, true));
}
QX_API void gpltit_(const char* title, size_t title_length) {
  // The cut to 64 characters comes before the search for a dollar sign, so one placed further on
  // has no effect.
  quorix::gpltit(fortran_text(title, title_length, line_width));
}
// The lines form one block with line k at offset 64 * (k - 1), as in a char array of rows of 64.
// Reading stops after the end marker line or when the caption buffer is full, so a block without a
// marker must have caption_lines rows.
QX_API void gplcapt(const char* lines) { quorix::gplcapt(lines, line_width); }
// For a character array the hidden length is that of one element, so it serves directly as the
// stride.
QX_API void gplcapt_(const char* lines, size_t line_length) { quorix::gplcapt(lines, line_length); }
QX_API void gplabel(const char* lines) { quorix::gplabel(lines, line_width); }
QX_API void gplabel_(const char* lines, size_t line_length) { quorix::gplabel(lines, line_length); }
// The layout texts reach the axis writers in the original interface but are
// not used by them; they are accepted and ignored.
QX_API void gplot2(const int32_t* id, const char* ch, const char* chmark, const char* chsymb,
                   const char*, const char*) {
  quorix::gplot2(*id, c_char(ch), c_char(chmark), c_text(chsymb, symbol_width));
}
// The two unnamed lengths belong to the ignored layout texts. They stay in the list so that it
// matches what a Fortran call passes.
QX_API void gplot2_(const int32_t* id, const char* ch, const char* chmark, const char* chsymb,
                    const char*, const char*, size_t ch_length, size_t chmark_length,
                    size_t chsymb_length, size_t, size_t) {
  quorix::gplot2(*id, fortran_char(ch, ch_length), fortran_char(chmark, chmark_length),
                 fortran_text(chsymb, chsymb_length, symbol_width));
}
QX_API void lframe(const int32_t* id, const int32_t* kax, const int32_t* kay, const char*,
                   const char*) {
  quorix::lframe(*id, *kax, *kay);
}
QX_API void lframe_(const int32_t* id, const int32_t* kax, const int32_t* kay, const char*,
                    const char*, size_t, size_t) {
  quorix::lframe(*id, *kax, *kay);
}
QX_API void axisx(const int32_t* kax, const double* xl, const double* xu, const char*) {
  quorix::axisx(*kax, *xl, *xu);
}
QX_API void axisx_(const int32_t* kax, const double* xl, const double* xu, const char*, size_t) {
  quorix::axisx(*kax, *xl, *xu);
}
QX_API void axisy(const int32_t* kay, const double* yl, const double* yu, const char*) {
  quorix::axisy(*kay, *yl, *yu);
}
QX_API void axisy_(const int32_t* kay, const double* yl, const double* yu, const char*, size_t) {
  quorix::axisy(*kay, *yl, *yu);
}
QX_API void plkont(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
                   const double* yu, const double* yy, const int32_t* ker, const double* yer) {
  quorix::plkont(*kax, *kay, *nchx, *yl, *yu, yy, *ker, yer);
}
QX_ALIAS(plkont, plkont_)
QX_API void plmark(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
                   const double* yu, const double* yy, const int32_t* ker, const double* yer,
                   const char* chsymb, const char* chr, const char* chrp, const char* chre) {
  // chrp and chre are macro names without their backslash, which plmark writes itself. chr chooses
  // the marker position in the bin: '*' for the centre, 'L' and 'R' for the left and right edge.
  quorix::plmark(*kax, *kay, *nchx, *yl, *yu, yy, *ker, yer, c_text(chsymb, symbol_width),
                 c_char(chr), c_text(chrp, macro_width), c_text(chre, macro_width));
}
// Four texts bring four hidden lengths, again in the order of the texts. The macro names are cut
// to 8 characters but keep trailing blanks within that length.
QX_API void plmark_(const int32_t* kax, const int32_t* kay, const int32_t* nchx, const double* yl,
                    const double* yu, const double* yy, const int32_t* ker, const double* yer,
                    const char* chsymb, const char* chr, const char* chrp, const char* chre,
                    size_t chsymb_length, size_t chr_length, size_t chrp_length,
                    size_t chre_length) {
  quorix::plmark(*kax, *kay, *nchx, *yl, *yu, yy, *ker, yer,
                 fortran_text(chsymb, chsymb_length, symbol_width), fortran_char(chr, chr_length),
                 fortran_text(chrp, chrp_length, macro_width),
                 fortran_text(chre, chre_length, macro_width));
}

QX_API void gpltab(const int32_t* nplt, const int32_t* idl, const char* ccol, const char* fmt,
                   const int32_t* kmin, const int32_t* kstep, const int32_t* newp) {
  // The braces build the table texts: base and stride of the column titles, then base and stride
  // of the number layouts. The caller must supply nplt + 1 titles, the first for the bin position,
  // and three layouts.
  quorix::gpltab(*nplt, idl, {ccol, ccol_width, fmt, fmt_width}, *kmin, *kstep, *newp);
}
QX_API void gpltab_(const int32_t* nplt, const int32_t* idl, const char* ccol, const char* fmt,
                    const int32_t* kmin, const int32_t* kstep, const int32_t* newp,
                    size_t ccol_length, size_t fmt_length) {
  // The element lengths act as strides, so a Fortran caller may declare longer entries than a C
  // caller. The table code still reads at most 16 characters of a title and 8 of a layout.
  quorix::gpltab(*nplt, idl, {ccol, ccol_length, fmt, fmt_length}, *kmin, *kstep, *newp);
}
QX_API void gpltab2(const int32_t* nplt, const int32_t* idl, const char* ccol, const char* capt,
                    const char* fmt, const char* chr1, const char* chr2, const char* chr3) {
  // The caption ends at its NUL or after 64 characters, so a full line needs no terminator. It is
  // passed as a view without padding.
  quorix::gpltab2(*nplt, idl, {ccol, ccol_width, fmt, fmt_width},
                  std::string_view(capt, strnlen(capt, line_width)), c_char(chr1), c_char(chr2),
                  c_char(chr3));
}
// Six texts need six hidden lengths. Those of ccol and fmt become strides, while the others limit
// how much of a single text is read.
QX_API void gpltab2_(const int32_t* nplt, const int32_t* idl, const char* ccol, const char* capt,
                     const char* fmt, const char* chr1, const char* chr2, const char* chr3,
                     size_t ccol_length, size_t capt_length, size_t fmt_length, size_t chr1_length,
                     size_t chr2_length, size_t chr3_length) {
  quorix::gpltab2(*nplt, idl, {ccol, ccol_length, fmt, fmt_length},
                  fortran_text(capt, capt_length, line_width), fortran_char(chr1, chr1_length),
                  fortran_char(chr2, chr2_length), fortran_char(chr3, chr3_length));
}
