// LaTeX source of histograms: the document frame, framed pictures with
// ticked and labelled axes, histograms drawn as step outlines, markers with
// error bars or smooth lines, caption and label buffers, and tables.
// Picture coordinates are in units of 0.1 mm.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/records.h"

namespace quorix {

constexpr int32_t caption_lines = 50;  // lines of LPLTIT
constexpr int32_t caption_width = 64;  // characters of each line
constexpr int32_t max_ticks = 20;      // capacity of the tick-value arrays
constexpr int32_t frame_size = 1200;   // inner frame, KAX = KAY

// ---- document frame
void gplint(int32_t lint);
void gplcap(int32_t ifile);
void gplend();

// ---- first generation
void gplot(int32_t id, char ch, char chmark);
void lfram1(int32_t id, int32_t kax, int32_t kay);
void saxix(int32_t kax, double xl, double xu, int32_t& ntipx, double* tipsx);
void saxiy(int32_t kay, double yl, double yu, int32_t& ntipy, double* tipsy);
void plhist(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy,
            int32_t ker, const double* yer);
void plhis2(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy,
            int32_t ker, const double* yer);
void plcirc(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy);
double aprof(double x, int32_t n, const double* y);

// ---- second generation.  Line arrays hold consecutive lines of stride
// characters, of which the first 64 are read.
void gplset(std::string_view ch, double xx);
void gpltit(std::string_view title);
void gplcapt(const char* lines, size_t stride);
void gplabel(const char* lines, size_t stride);
void gplot2(int32_t id, char ch, char chmark, std::string_view chsymb);
void lframe(int32_t id, int32_t kax, int32_t kay);
void axisx(int32_t kax, double xl, double xu);
void axisy(int32_t kay, double yl, double yu);
void plkont(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy,
            int32_t ker, const double* yer);
void plmark(int32_t kax, int32_t kay, int32_t nchx, double yl, double yu, const double* yy,
            int32_t ker, const double* yer, std::string_view chsymb, char chr,
            std::string_view chrp, std::string_view chre);

// ---- tables.  ccol holds nplt + 1 titles of ccol_stride characters (16
// read), fmt three layouts of fmt_stride characters (8 read).
struct table_texts {
  const char* ccol;
  size_t ccol_stride;
  const char* fmt;
  size_t fmt_stride;
};
void gpltab(int32_t nplt, const int32_t* idl, const table_texts& texts, int32_t kmin, int32_t kstep,
            int32_t newp);
void gpltab2(int32_t nplt, const int32_t* idl, const table_texts& texts, std::string_view capt,
             char chr1, char chr2, char chr3);

// ---- shared by the writers
int32_t latex_unit();
// One record of text on the LaTeX unit.
void latex_line(std::string_view text);
// Caption line k (1..50), 64 characters.
std::string_view caption_line(int32_t k);
// Copies lines up to and including the one equal to end_marker (or 50),
// returning their count.
int32_t copy_caption_lines(const char* lines, size_t stride, std::string_view end_marker);

}  // namespace quorix

static_assert(sizeof(quorix_lpldat) == 12);
static_assert(offsetof(quorix_lpltit, NLTIT) == 50 * 64);
