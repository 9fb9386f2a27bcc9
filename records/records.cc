// Storage of the shared records: one zero-initialized instance of each, under
// its Fortran common-block name and its C name (momset_ and MOMSET are the
// same object).  Nothing here runs at load time.
#include "records/records.h"

#include "records/export.h"

QX_RECORD(quorix_momset, MOMSET, momset_)
QX_RECORD(quorix_wgtall, WGTALL, wgtall_)
QX_RECORD(quorix_transr, TRANSR, transr_)
QX_RECORD(quorix_qxpar1, QXPAR1, qxpar1_)
QX_RECORD(quorix_qxpar2, QXPAR2, qxpar2_)
QX_RECORD(quorix_qxpar3, QXPAR3, qxpar3_)
QX_RECORD(quorix_qxparz, QXPARZ, qxparz_)
QX_RECORD(quorix_inout, INOUT, inout_)
QX_RECORD(quorix_ranpar, RANPAR, ranpar_)
QX_RECORD(quorix_eventcontrol, EVENTCONTROL, eventcontrol_)
QX_RECORD(quorix_moms, MOMS1, moms1_)
QX_RECORD(quorix_moms, MOMS2, moms2_)
QX_RECORD(quorix_momz, MOMZ1, momz1_)
QX_RECORD(quorix_momz, MOMZ2, momz2_)
QX_RECORD(quorix_marpkp, MARPKP, marpkp_)
QX_RECORD(quorix_wgtsup, WGTSUP, wgtsup_)
QX_RECORD(quorix_psiphi, PSIPHI, psiphi_)
QX_RECORD(quorix_cmonit, CMONIT, cmonit_)
QX_RECORD(quorix_slate, SLATE, slate_)
QX_RECORD(quorix_hepevt, HEPEVT, hepevt_)
QX_RECORD(quorix_raset1, RASET1, raset1_)
