// LaTeX tables compared line by line with rows assembled from the caller's
// layouts: a selection of bins, errors beside contents, continuation of a
// table, the spanning header, and the cases that write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hist/hist.h"
#include "latex/latex.h"
#include "tests/latex/latex_lines.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::count_of;
using quorix::testing::document_lines;
using Lines = std::vector<std::string>;

// Column titles of 16 characters and layouts of 8, back to back.
std::string fixed(const Lines& texts, size_t width) {
  std::string all;
  // Texts must not be longer than width: the subtraction is unsigned and would wrap round to a
  // huge count of blanks.
  for (const auto& text : texts) all += text + std::string(width - text.size(), ' ');
  return all;
}

// One title for the bin position and one for each histogram, found by their offset of 16
// characters.
const std::string titles = fixed({"$x$", "first", "second"}, 16);
// The layouts do not follow the columns: the first is for the bin position, the second for
// contents and the third for errors, and both histograms share the last two.
const std::string layouts = fixed({"F6.2", "F8.3", "F6.3"}, 8);
// Holds pointers into the two strings above, which must therefore be defined before it and stay
// unchanged.
const quorix::table_texts texts{titles.c_str(), 16, layouts.c_str(), 8};
const int32_t ids[2] = {1, 2};

// Two histograms of 10 bins on [0, 1]: bin k holds k (first) and 2k
// (second), errors on, so that each error equals its content.
void book_pair(const char* first_option = "ERRO") {
  quorix::glimit(50000);
  quorix::gbook1(1, "first$", 10, 0.0, 1.0);
  quorix::gbook1(2, "second$", 10, 0.0, 1.0);
  // Only the first histogram takes the caller's option; the second keeps its errors on in every
  // test.
  quorix::gidopt(1, first_option);
  quorix::gidopt(2, "ERRO");
  // A single fill of weight k leaves the error sqrt(k*k) = k, which is what row() relies on.
  for (int k = 1; k <= 10; ++k) {
    quorix::gf1(1, (k - 0.5) / 10, k);
    quorix::gf1(2, (k - 0.5) / 10, 2 * k);
  }
}

// The mode is set before the document is opened, since it decides which preamble is written to
// fort.16.
void start_document(int lint) {
  quorix::gplint(lint);
  quorix::gplcap(16);
}

// Titles keep their padding to 16 characters. The last one has no & and no row end; the writer
// puts the row end on a line of its own.
const Lines column_head = {
    "\\begin{tabular}                            {||c|c|c||}",
    "\\hline\\hline",
    "$x$             &",
    "first           &",
    "second          ",
};

// Composes the row of bin k with errors. The position comes already laid out in 6 characters.
// Contents fill 8 characters and errors 6, so a one-digit value needs one more blank: 6 gives "
// 6.000\pm 6.000" and 12 gives "  12.000\pm12.000". This holds for values from 1 to 99.
std::string row(const char* position, int k) {
  auto value = [](int v) {
    const std::string content = (v < 10 ? "   " : "  ") + std::to_string(v) + ".000";
    const std::string error = (v < 10 ? " " : "") + std::to_string(v) + ".000";
    return content + "\\pm" + error;
  };
  return std::string("$") + position + "$ & $" + value(k) + "$ & $" + value(2 * k) + "$";
}

TEST(Gpltab, SelectedBinsAtTheirUpperEdgesWithErrors) {
  book_pair();
  start_document(1);
  // Starting at bin 2 in steps of 4 selects bins 2, 6 and 10, whose upper edges are .20, .60 and
  // 1.00.
  quorix::gpltab(2, ids, texts, 2, 4, 1);
  quorix::gplend();
  // No title has been set, so nothing stands between the opening of the caption and its closing
  // brace.
  Lines expected = {"  ",
                    " ",
                    " ",
                    "% =========================================",
                    "% ============= begin table ===============",
                    "\\begin{table}[!ht]",
                    "\\centering",
                    "\\caption{\\small",
                    "}"};
  expected.insert(expected.end(), column_head.begin(), column_head.end());
  const Lines rest = {"\\\\",
                      "\\hline",
                      row("   .20", 2),
                      "\\\\",
                      row("   .60", 6),
                      "\\\\",
                      row("  1.00", 10),
                      "\\\\",
                      "\\hline\\hline",
                      "\\end{tabular}",
                      "\\end{table}",
                      "% ============= end   table ===============",
                      "% =========================================",
                      "\\newpage"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(document_lines(), expected);
}

TEST(Gpltab, WithoutErrorsRowsHoldContentsAndSlantedBinsTheirCentres) {
  book_pair("SLAN");
  start_document(1);
  quorix::gpltit("contents$");
  // Starting at bin 10 leaves one row. Its position is the centre .95 instead of the edge 1.00
  // because the first histogram is slanted. With 0 as the last argument the row has no \pm,
  // although histogram 2 has errors on, and no page break follows.
  quorix::gpltab(2, ids, texts, 10, 1, 0);
  quorix::gplend();
  const Lines lines = document_lines();
  EXPECT_EQ(count_of(lines, "$   .95$ & $  10.000$ & $  20.000$"), 1);
  // The title loses its $ and is padded to 64 characters, 8 + 56.
  EXPECT_EQ(count_of(lines, std::string("contents") + std::string(56, ' ')), 1);
  EXPECT_EQ(count_of(lines, "\\newpage"), 0);
}

TEST(Gpltab2, ContinuationAppendsRowsAfterTheLastRowOfTheTable) {
  book_pair();
  start_document(0);
  // 'R' puts rows at upper edges, 'L' in the next call at lower edges; 'S' there continues the
  // table instead of starting another.
  quorix::gpltab2(2, ids, texts, "", ' ', 'R', ' ');
  // 11 + 53 characters make the 64 of a caption line.
  const std::string caption = "second part" + std::string(53, ' ');
  quorix::gpltab2(2, ids, texts, caption, 'S', 'L', 'E');
  quorix::gplend();
  const Lines lines = document_lines();
  // One begin and one end for two calls: the continuation must leave no closing lines between the
  // two parts.
  EXPECT_EQ(count_of(lines, "% ============ begin table ==============="), 1);
  EXPECT_EQ(count_of(lines, "\\end{tabular}"), 1);
  EXPECT_EQ(count_of(lines, "\\caption{\\footnotesize\\sf"), 1);
  // The first part's last row at the upper edge 1.0, then the header of the
  // second part and its first row at the lower edge 0.
  const auto last_row = std::find(lines.begin(), lines.end(), row("  1.00", 10));
  // The first part alone reaches position 1.00, as lower edges stop at .90, so the search cannot
  // land in the second part. The assertion keeps the iterator arithmetic below valid.
  ASSERT_NE(last_row, lines.end());
  EXPECT_EQ(Lines(last_row, last_row + 8),
            (Lines{row("  1.00", 10), "\\\\", "\\hline", "& \\multicolumn{ 2}{c||}{",
                   "     " + caption + " }", "\\\\", "\\hline", row("   .00", 1)}));
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(Lines(lines.end() - 7, lines.end()),
            (Lines{"\\hline\\hline", "\\end{tabular}", "\\end{table}",
                   "% ============= end   table ==============",
                   "% ========================================", "\\newpage", "\\end{document}"}));
  // A new table's titles end their row once, and a blank caption writes no
  // spanning header.
  const auto head = std::find(lines.begin(), lines.end(), "second          ");
  ASSERT_NE(head, lines.end());
  // Position .10 for bin 1 confirms the upper edge asked for with 'R'.
  EXPECT_EQ(Lines(head, head + 4),
            (Lines{"second          ", "\\\\", "\\hline", row("   .10", 1)}));
  EXPECT_EQ(count_of(lines, "& \\multicolumn{ 2}{c||}{"), 1);
}

TEST(Gpltab2, LatexTwoEDocumentHasNoCaptionAndNoTableEnvironment) {
  book_pair();
  start_document(2);
  quorix::gpltab2(2, ids, texts, "", ' ', 'C', ' ');
  quorix::gplend();
  const Lines lines = document_lines();
  EXPECT_EQ(count_of(lines, "\\noindent"), 1);
  EXPECT_EQ(count_of(lines, "\\begin{table}[!ht]"), 0);
  EXPECT_EQ(count_of(lines, "\\end{table}"), 0);
  EXPECT_EQ(count_of(lines, "% ========================================"), 3);
  // 'C' places the row at the bin centre, .05 for bin 1.
  EXPECT_EQ(count_of(lines, row("   .05", 1)), 1);
}

TEST(Tables, FaultsAreReportedAndWriteNothing) {
  book_pair();
  // The ids repeat the two booked histograms, so that the number of columns is the only fault in
  // the call.
  const int32_t ten[10] = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2};
  const int32_t missing[2] = {1, 3};
  // The integer layout stands in the place for contents; the message quotes its whole field of 8
  // characters, blanks included.
  const std::string bad_layouts = fixed({"F6.2", "I8", "F6.3"}, 8);
  const quorix::table_texts bad{titles.c_str(), 16, bad_layouts.c_str(), 8};
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  // The lambdas refer to the arrays and texts above, which outlive the loop. The two routines lay
  // out the column count differently, so their messages are given separately. A step of 0 would
  // never get beyond the first bin.
  const std::vector<Case> cases = {
      {"too many", [&] { quorix::gpltab(10, ten, texts, 1, 1, 0); },
       "  ++++ gpltab: TO MANY COLUMNS   10\n"},
      {"too many 2", [&] { quorix::gpltab2(10, ten, texts, "", ' ', ' ', ' '); },
       "  ++++ gpltab2: TO MANY COLUMNS 10\n"},
      {"missing", [&] { quorix::gpltab(2, missing, texts, 1, 1, 0); },
       "  ++++ gpltab: NONEXISTIG HISTO  3\n"},
      {"missing 2", [&] { quorix::gpltab2(2, missing, texts, "", ' ', ' ', ' '); },
       "  ++++ gpltab2: NONEXISTIG HISTO  3\n"},
      {"layout", [&] { quorix::gpltab(2, ids, bad, 1, 1, 0); },
       "  ++++ gpltab: WRONG FORMAT I8      \n"},
      {"step", [&] { quorix::gpltab(2, ids, texts, 1, 0, 0); }, "  ++++ gpltab: WRONG KSTEP  0\n"},
  };
  // A new document per case shows that a refused call leaves nothing but the preamble line. The
  // document is opened outside the capture, which then holds the message alone.
  for (const auto& c : cases) {
    start_document(1);
    EXPECT_EQ(capture_stdout(c.call), c.message) << c.name;
    quorix::gplend();
    EXPECT_EQ(document_lines(), Lines{"  "}) << c.name;
  }
}

}  // namespace
