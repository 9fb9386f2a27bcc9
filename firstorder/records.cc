// Storage of the first-order generator's records, zero when the library
// loads: run parameters, cross sections with generation statistics, event.
#include "firstorder/firstorder.h"

#include "records/export.h"

QX_RECORD(quorix_parm01, PARM01, parm01_)
QX_RECORD(quorix_parm02, PARM02, parm02_)
QX_RECORD(quorix_mombab, MOMBAB, mombab_)
