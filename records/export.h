// Symbol export for the package: every exported operation and record is a C
// symbol under its own name plus a Fortran alias with a trailing underscore.
// Everything not marked here stays hidden inside libquorix.so.
#pragma once

#define QX_VISIBLE __attribute__((visibility("default")))

// Exported C function: QX_API void varran(double* drvec, const int32_t* len) {...}
#define QX_API extern "C" QX_VISIBLE

// Definition of an exported record (zero at load).  Its symbol is the Fortran
// common-block name; the C name is a weak alias of it.  A Fortran main
// program's COMMON block or an executable's copy of the record then takes
// over both names, and the library, reaching the record through the Fortran
// name, works on that one object.
#define QX_RECORD(type, name, fortran_name)                  \
  extern "C" {                                               \
  QX_VISIBLE type name __asm__(#fortran_name);               \
  QX_VISIBLE extern type quorix_c_name_##name __asm__(#name) \
      __attribute__((weak, alias(#fortran_name)));           \
  }

// Fortran name of an exported function defined in the same file.
#define QX_ALIAS(name, fortran_name)                                           \
  extern "C" {                                                                 \
  QX_VISIBLE extern decltype(name) fortran_name __attribute__((alias(#name))); \
  }
