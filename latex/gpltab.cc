// Tables of up to nine histograms of one binning: one row per bin, the bin
// position first, then each histogram's content (and error) in math mode,
// in number layouts chosen by the caller.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "hist/hist.h"
#include "io/io.h"
#include "latex/latex.h"

namespace quorix {
namespace {

// Must stay below ten, since the repeat count in the row layout is a single digit.
constexpr int32_t max_columns = 9;  // histograms side by side
constexpr int32_t max_rows = 200;   // bins of each histogram
constexpr size_t title_width = 16;  // column titles
constexpr size_t layout_width = 8;  // number layouts

// Indexed by column and by bin minus one. collect fills both tables and write_row reads them, so
// each call overwrites the table before it.
double table_contents[max_columns][max_rows];
double table_errors[max_columns][max_rows];

// Message texts of one entry point, so that the shared checks report under the name the user
// called.
struct table_names {
  const char* too_many;
  const char* missing;
  const char* too_long;
  const char* wrong_layout;
};
constexpr table_names gpltab_names{
    " ++++ gpltab: TO MANY COLUMNS  ", " ++++ gpltab: NONEXISTIG HISTO ",
    " ++++ gpltab: MORE THAN 200 BINS ", " ++++ gpltab: WRONG FORMAT "};
constexpr table_names gpltab2_names{
    " ++++ gpltab2: TO MANY COLUMNS", " ++++ gpltab2: NONEXISTIG HISTO ",
    " ++++ gpltab2: MORE THAN 200 BINS ", " ++++ gpltab2: WRONG FORMAT "};

// k counts from 0, so with a stride of 8 the third layout starts at offset 16. The text ends at a
// NUL, at the stride or at the width, whichever comes first. Fortran's trailing blanks stay in.
std::string_view fixed_text(const char* base, size_t stride, size_t width, int32_t k) {
  const char* text = base + k * stride;
  return std::string_view(text, strnlen(text, std::min(stride, width)));
}

// One real edit descriptor (Fw.d, Ew.d, Dw.d or Gw.d, blanks anywhere): the
// caller's layout goes into a record layout, and libf2c aborts on a bad one.
bool real_layout(std::string_view layout) {
  // Blanks and NULs are dropped and letters raised for the check alone: "f 8.3" is tested as
  // "F8.3", while the caller's own text goes into the layout.
  std::string s;
  for (char c : layout)
    if (c != ' ' && c != '\0') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Four characters are the shortest possible form, as in F8.3.
  if (s.size() < 4 || std::string_view("FEDG").find(s[0]) == std::string_view::npos) return false;
  size_t i = 1;
  // Steps over a run of digits and fails if there is none, so both the width and the decimals must
  // be present.
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i > from;
  };
  if (!digits() || i >= s.size() || s[i] != '.') return false;
  ++i;
  // The digits must reach the end of the text. "F8.3,A" is refused, since an extra item would
  // shift the others in the record.
  return digits() && i == s.size();
}

// Checks and collects the listed histograms; false (reported) when nothing
// is to be written.  Fills the binning of the first and its options.
struct table_data {
  int32_t nchx = 0;
  double xl = 0, xu = 0;
  bool errors = false, centred = false;
  std::string row_layout;
};

// The checks come before the table arrays are filled and before the callers write, so a refused
// table leaves the output as it was. Existence is tested first because the later calls read the
// histograms.
bool collect(int32_t nplt, const int32_t* idl, const table_texts& texts, const table_names& names,
             table_data& data) {
  if (nplt > max_columns) {
    io::write_list(6, names.too_many, nplt);
    return false;
  }
  // No column to write: nothing is written.
  if (nplt < 1) return false;
  for (int32_t j = 0; j < nplt; ++j) {
    if (!gexist(idl[j])) {
      io::write_list(6, names.missing, idl[j]);
      return false;
    }
  }
  // Layouts of the position, the contents and the errors, in that order. The third must be valid
  // even when no errors are printed.
  std::string_view layouts[3];
  for (int32_t k = 0; k < 3; ++k) {
    layouts[k] = fixed_text(texts.fmt, texts.fmt_stride, layout_width, k);
    if (!real_layout(layouts[k])) {
      io::write_list(6, names.wrong_layout, std::string(layouts[k]));
      return false;
    }
  }
  char title[hist_title_width];
  for (int32_t j = 0; j < nplt; ++j) {
    int32_t nchx = 0;
    double xl = 0, xu = 0;
    ginbo1(idl[j], title, nchx, xl, xu);
    // The tables hold 200 bins of each histogram.
    if (nchx > max_rows) {
      io::write_list(6, names.too_long, idl[j]);
      return false;
    }
    // The first histogram sets the number of rows and the positions for the whole table. The
    // binning of the others is not compared with it.
    if (j == 0) {
      data.nchx = nchx;
      data.xl = xl;
      data.xu = xu;
    }
  }
  for (int32_t j = 0; j < nplt; ++j) {
    // Clearing first removes values left by an earlier table. Where a histogram has fewer bins
    // than the first, the entries not filled by gunpak print as zero.
    std::fill_n(table_contents[j], max_rows, 0.0);
    std::fill_n(table_errors[j], max_rows, 0.0);
    gunpak(idl[j], table_contents[j], "    ");
    gunpak(idl[j], table_errors[j], "ERRO");
  }
  int32_t ioplog = 0, iopsla = 0, ioperb = 0, iopsc1 = 0, iopsc2 = 0;
  goptou(idl[0], ioplog, iopsla, ioperb, iopsc1, iopsc2);
  data.errors = ioperb == 2;
  data.centred = iopsla == 2;
  // The repeat count is the single digit nplt (1..9).
  const char repeat = static_cast<char>('0' + nplt);
  // Two histograms with layouts F8.3, F8.3 and F6.3 and with errors give
  // "(A,F8.3,2(A,F8.3,A,A,F6.3),  A)".
  data.row_layout =
      "(A," + std::string(layouts[0]) + "," + repeat + "(A," + std::string(layouts[1]);
  // The two text items before the error are the backslash and "pm", which write_row puts
  // separately.
  if (data.errors) data.row_layout += ",A,A," + std::string(layouts[2]);
  data.row_layout += "),  A)";
  return true;
}

// The items must follow the order of row_layout exactly: a dollar sign, the position, one group
// for each histogram, and a closing dollar sign. k counts bins from 1.
void write_row(int32_t nplt, const table_data& data, int32_t k, double position) {
  io::detail::begin_formatted_write(latex_unit(), data.row_layout.c_str());
  io::detail::put("$");
  io::detail::put(position);
  for (int32_t j = 0; j < nplt; ++j) {
    io::detail::put("$ & $");
    io::detail::put(table_contents[j][k - 1]);
    if (data.errors) {
      io::detail::put("\\");
      io::detail::put("pm");
      io::detail::put(table_errors[j][k - 1]);
    }
  }
  io::detail::put("$");
  io::detail::end_formatted_write();
  latex_line("\\\\");
}

// The tabular head with its column titles, two items to a record.
void tabular_head(int32_t nplt, const table_texts& texts) {
  std::string columns = "\\begin{tabular}" + std::string(28, ' ') + "{|";
  // One column more than there are histograms, for the position. With nplt = 2 the argument
  // becomes {||c|c|c||}.
  for (int32_t j = 0; j <= nplt; ++j) columns += "|c";
  latex_line(columns + "||}");
  latex_line("\\hline\\hline");
  // The layout takes two texts and then starts a new record, so each title shares its record with
  // the & after it. The last title has none, and the caller ends the row.
  io::detail::begin_formatted_write(latex_unit(), "(2A)");
  for (int32_t j = 0; j <= nplt; ++j) {
    io::detail::put(fixed_text(texts.ccol, texts.ccol_stride, title_width, j));
    if (j < nplt) io::detail::put("&");
  }
  io::detail::end_formatted_write();
}

// Opens the table environment and leaves it open. The calling routine writes \end{table} after the
// rows.
void caption_block(const char* caption_head) {
  latex_line("\\begin{table}[!ht]");
  latex_line("\\centering");
  latex_line(caption_head);
  for (int32_t k = 1; k <= std::clamp(LPLTIT.NLTIT, 0, caption_lines); ++k)
    latex_line(caption_line(k));
  latex_line("}");
}

}  // namespace

void gpltab(int32_t nplt, const int32_t* idl, const table_texts& texts, int32_t kmin, int32_t kstep,
            int32_t newp) {
  table_data data;
  if (!collect(nplt, idl, texts, gpltab_names, data)) return;
  // A step below one would never reach the last bin.
  if (kstep < 1) {
    // Tested before the first line is written, so the refusal leaves no half-finished table.
    io::write_list(6, " ++++ gpltab: WRONG KSTEP ", kstep);
    return;
  }
  latex_line(" ");
  latex_line(" ");
  latex_line("% =========================================");
  latex_line("% ============= begin table ===============");
  caption_block("\\caption{\\small");
  tabular_head(nplt, texts);
  latex_line("\\\\");
  latex_line("\\hline");
  const double xl = data.xl, xu = data.xu;
  const int32_t nchx = data.nchx;
  // Skipping low bins instead of starting at 1 keeps the spacing counted from kmin: kmin = -1 with
  // kstep = 5 prints bins 4, 9, 14 and so on.
  for (int32_t k = kmin; k <= nchx; k += kstep) {
    // Bins before the first have no row.
    if (k < 1) continue;
    // The position is the bin centre when the first histogram has the smooth-line option,
    // otherwise the upper edge. For a range of 0 to 10 in 5 bins, the first row shows 1 or 2.
    write_row(nplt, data, k,
              data.centred ? xl + (k - 0.5) * (xu - xl) / nchx : xl + k * (xu - xl) / nchx);
  }
  latex_line("\\hline\\hline");
  latex_line("\\end{tabular}");
  latex_line("\\end{table}");
  latex_line("% ============= end   table ===============");
  latex_line("% =========================================");
  if (newp != 0) latex_line("\\newpage");
}

void gpltab2(int32_t nplt, const int32_t* idl, const table_texts& texts, std::string_view capt,
             char chr1, char chr2, char chr3) {
  table_data data;
  if (!collect(nplt, idl, texts, gpltab2_names, data)) return;
  const bool document_2e = CLINT.LINT == 2 || CLINT.LINT == -2;
  if (chr1 == ' ') {
    latex_line(" ");
    latex_line(" ");
    latex_line("% ========================================");
    latex_line("% ============ begin table ===============");
    if (document_2e)
      latex_line("\\noindent");
    else
      caption_block("\\caption{\\footnotesize\\sf");
    tabular_head(nplt, texts);
  } else if (chr1 == 'S') {
    // Steps back over the five closing records and the row end before them, which is written again
    // just below. The new rows then continue the same table. This count fits a previous call
    // without 'E', whose \newpage would be a sixth closing record.
    for (int32_t k = 0; k < 6; ++k) io::backspace(latex_unit());
  } else {
    io::write_list(6, " ++++ gpltab2: WRONG chr1 ", std::string_view(&chr1, 1));
  }
  latex_line("\\\\");
  latex_line("\\hline");
  // A caption of blanks adds no row. Otherwise the leading & leaves the position column empty and
  // the text spans the nplt histogram columns.
  if (capt.find_first_not_of(' ') != std::string_view::npos) {
    io::write(latex_unit(), "(A,I2,A)", "& \\multicolumn{", nplt, "}{c||}{");
    io::write(latex_unit(), "(3A)", "     ", capt, " }");
    latex_line("\\\\");
    latex_line("\\hline");
  }
  const double xl = data.xl, xu = data.xu;
  const int32_t nchx = data.nchx;
  for (int32_t k = 1; k <= nchx; ++k) {
    // 'R' takes the upper edge, 'L' the lower edge and other letters the centre, whatever the
    // histogram's options say. For a range of 0 to 10 in 5 bins, the second row shows 4, 2 or 3.
    const double position = chr2 == 'R'   ? xl + k * (xu - xl) / nchx
                            : chr2 == 'L' ? xl + (k - 1) * (xu - xl) / nchx
                                          : xl + (k - 0.5) * (xu - xl) / nchx;
    write_row(nplt, data, k, position);
  }
  latex_line("\\hline\\hline");
  latex_line("\\end{tabular}");
  // The comment stands where \end{table} would be, so the ending has the same number of records in
  // both modes and a continuation can step back over it.
  latex_line(document_2e ? "% ========================================" : "\\end{table}");
  latex_line("% ============= end   table ==============");
  latex_line("% ========================================");
  // 'E' finishes the page, so use it on the last part of a continued table.
  if (chr3 == 'E') latex_line("\\newpage");
}

}  // namespace quorix
