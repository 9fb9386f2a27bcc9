// Exported symbols of the random-number generators and Lorentz
// transformations: C names with arguments by reference, and Fortran aliases.
#include <cstddef>
#include <cstring>

#include "random/random.h"
#include "records/export.h"
#include "records/records.h"

namespace {

// Thin wrappers dereference the scalar arguments and hand array pointers on to the functions of
// the same name in namespace quorix, so results land directly in the caller's memory. The carran
// and ecuran state lives behind those functions, so C and Fortran callers advance the same
// sequences. Only dumpt has a separate Fortran body, because its text argument brings a length;
// both bodies cut the word to this width, which matches the A4 field it is printed in.
constexpr size_t dumpt_word_width = 4;

}  // namespace

QX_API void varran(double* drvec, const int32_t* len) { quorix::varran(drvec, *len); }
QX_ALIAS(varran, varran_)
QX_API void marran(float* rvec, const int32_t* len) { quorix::marran(rvec, *len); }
QX_ALIAS(marran, marran_)
QX_API void marini(const int32_t* ijkl, const int32_t* ntot, const int32_t* ntot2) {
  quorix::marini(*ijkl, *ntot, *ntot2);
}
QX_ALIAS(marini, marini_)
QX_API void marout(int32_t* ijkl, int32_t* ntot, int32_t* ntot2) {
  quorix::marout(*ijkl, *ntot, *ntot2);
}
QX_ALIAS(marout, marout_)
QX_API void carran(float* rvec, const int32_t* len) { quorix::carran(rvec, *len); }
QX_ALIAS(carran, carran_)
QX_API void carres(const int32_t* istate) {
  // The caller must supply 25 integers, since the span takes the length on trust from this call.
  // The last one packs both lag positions and the borrow: 10240 means J24 = 10, I24 = 24 and no
  // borrow.
  quorix::carres(std::span<const int32_t, 25>(istate, 25));
}
QX_ALIAS(carres, carres_)
QX_API void carout(int32_t* istate) { quorix::carout(std::span<int32_t, 25>(istate, 25)); }
QX_ALIAS(carout, carout_)
QX_API void carini(const int32_t* seed) { quorix::carini(*seed); }
QX_ALIAS(carini, carini_)
QX_API void ecuran(float* rvec, const int32_t* len) { quorix::ecuran(rvec, *len); }
QX_ALIAS(ecuran, ecuran_)
QX_API void ecuini(const int32_t* iseed1, const int32_t* iseed2) {
  // Passing back a pair obtained from ecuout resumes the sequence at that point.
  quorix::ecuini(*iseed1, *iseed2);
}
QX_ALIAS(ecuini, ecuini_)
QX_API void ecuout(int32_t* iseed1, int32_t* iseed2) { quorix::ecuout(*iseed1, *iseed2); }
QX_ALIAS(ecuout, ecuout_)

QX_API void bostd1(const double* exe, const double* p, double* q) { quorix::bostd1(*exe, p, q); }
QX_ALIAS(bostd1, bostd1_)
QX_API void bostd3(const double* exe, const double* p, double* q) { quorix::bostd3(*exe, p, q); }
QX_ALIAS(bostd3, bostd3_)
QX_API void bostdq(const int32_t* mode, const double* qq, const double* p, double* r) {
  // The inputs are copied before r is written, so r may be the same array as p or qq. A mode other
  // than 1 or -1 stops the program.
  quorix::bostdq(*mode, qq, p, r);
}
QX_ALIAS(bostdq, bostdq_)
QX_API void rotod1(const double* phi, const double* p, double* q) { quorix::rotod1(*phi, p, q); }
QX_ALIAS(rotod1, rotod1_)
QX_API void rotod2(const double* phi, const double* p, double* q) { quorix::rotod2(*phi, p, q); }
QX_ALIAS(rotod2, rotod2_)
QX_API void rotod3(const double* phi, const double* p, double* q) { quorix::rotod3(*phi, p, q); }
QX_ALIAS(rotod3, rotod3_)
QX_API double angfi(const double* x, const double* y) { return quorix::angfi(*x, *y); }
QX_ALIAS(angfi, angfi_)

// The word is read up to its fourth character or a NUL, whichever comes first.
QX_API void dumpt(const int32_t* unit, const char* word, const double* p) {
  // A word of four characters needs no terminating NUL, because strnlen looks no further than the
  // width.
  quorix::dumpt(*unit, std::string_view(word, strnlen(word, dumpt_word_width)), p);
}
// Fortran: the text's length comes as a hidden argument; never read past it.
QX_API void dumpt_(const int32_t* unit, const char* word, const double* p, size_t len) {
  // A length of 2 passes two characters and a length of 10 passes four; trailing blanks within the
  // width are kept.
  const size_t width = len < dumpt_word_width ? len : dumpt_word_width;
  quorix::dumpt(*unit, std::string_view(word, width), p);
}
