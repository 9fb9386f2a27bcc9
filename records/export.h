// Symbol export for the package: every exported operation and record is a C
// symbol under its own name plus a Fortran alias with a trailing underscore.
// Everything not marked here stays hidden inside libquorix.so.
#pragma once

#define QX_VISIBLE __attribute__((visibility("default")))

// Exported C function: QX_API void varran(double* drvec, const int32_t* len) {...}
#define QX_API extern "C" QX_VISIBLE

// Definition of an exported record (zero at load).
#define QX_RECORD(type, name) \
  extern "C" {                \
  QX_VISIBLE type name;       \
  }

// A second exported name for a function or record defined in the same file.
// The alias is weak so that when an executable takes a copy of a record
// (copy relocation), the linker moves both names to the copy and the library
// and its Fortran and C callers keep seeing one object.
#define QX_ALIAS(name, fortran_name)                                              \
  extern "C" {                                                             \
  QX_VISIBLE extern decltype(name) fortran_name __attribute__((weak, alias(#name))); \
  }
