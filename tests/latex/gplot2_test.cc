// LaTeX plots of the second generation compared line by line: the style
// option, captions from titles and line arrays, markers at bin edges and
// centres with their own macro per overlay, the document modes, labels added
// into a finished picture, and wrong marker styles.
#include <gtest/gtest.h>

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
using quorix::testing::lines_between;
using quorix::testing::lines_starting;
using Lines = std::vector<std::string>;

// Marker text that gplot2 places inside the macro it defines for a plot, as in \Ra, where it is
// put at the point (#1,#2).
const char* const circle = "\\circle{10}";

// Sets the document mode and then the output unit. A test calls it before plotting and ends the
// document with gplend before reading the lines back.
void start_document(int lint) {
  quorix::gplint(lint);
  quorix::gplcap(16);
}

// Histogram id of 4 bins on [0, 4] with contents 1, 2, 3, 4.
void book_ramp(int id) {
  quorix::glimit(50000);
  quorix::gbook1(id, "ramp$", 4, 0.0, 4.0);
  // Each fill hits a bin centre with its content as weight: k = 2 adds 3 at 2.5, in the third bin.
  for (int k = 0; k < 4; ++k) quorix::gf1(id, k + 0.5, k + 1);
}

// Lines of 64 characters, back to back as a Fortran array holds them.
std::string line_array(const Lines& lines) {
  // Lines carry no terminator, so the reader finds them by the width 64 alone. A line must not
  // exceed 64 characters, because the padding count is unsigned and would wrap.
  std::string array;
  for (const auto& line : lines) array += line + std::string(64 - line.size(), ' ');
  return array;
}

// Caption and label lines are stored and written at full width, so expected lines need the same
// trailing blanks.
std::string padded(const std::string& line) { return line + std::string(64 - line.size(), ' '); }

TEST(Gplset, DmodSetsTheStyleToTheNearestIntegerAndOtherOptionsNothing) {
  start_document(1);
  quorix::gplset("DMOD", 3.4);
  EXPECT_EQ(LPLDAT.KDMOD, 3);
  // A longer option name still matches by its leading DMOD, and the half in 5.5 goes up to 6.
  quorix::gplset("DMODX", 5.5);
  EXPECT_EQ(LPLDAT.KDMOD, 6);
  quorix::gplset("SIZE", 1.0);
  EXPECT_EQ(LPLDAT.KDMOD, 6);
}

TEST(Captions, TitleStopsAtItsDollarAndLinesAtTheEndComment) {
  start_document(0);
  quorix::gpltit("angle$ of the electron");
  EXPECT_EQ(LPLTIT.NLTIT, 1);
  EXPECT_EQ(quorix::caption_line(1), padded("angle"));

  const std::string caption =
      line_array({"Angular distribution", "of the electron", "% end-of-caption", "not read"});
  // The line array replaces the title set before. The end comment counts as a line, giving 3, and
  // is written with the caption, while the text after it is dropped.
  quorix::gplcapt(caption.c_str(), 64);
  EXPECT_EQ(LPLTIT.NLTIT, 3);
  book_ramp(1);
  quorix::gplot2(1, ' ', ' ', circle);
  quorix::gplend();
  EXPECT_EQ(lines_between(document_lines(), "\\caption{\\footnotesize\\sf", "}"),
            (Lines{"\\caption{\\footnotesize\\sf", padded("Angular distribution"),
                   padded("of the electron"), padded("% end-of-caption"), "}"}));
}

TEST(Gplot2, MarkersAtLeftAndRightEdgesAndAtCentres) {
  struct Case {
    char chmark;
    Lines markers;
  };
  // The plot is 1200 units wide and high, so a bin of the ramp is 300 wide and one unit of content
  // 300 high. The third bin, content 3, gives y = 900, with x = 600 at its left edge, 900 at its
  // right edge and 750 at its centre.
  const std::vector<Case> cases = {
      {'L', {"\\Ra{   0}{ 300}", "\\Ra{ 300}{ 600}", "\\Ra{ 600}{ 900}", "\\Ra{ 900}{1200}"}},
      {'R', {"\\Ra{ 300}{ 300}", "\\Ra{ 600}{ 600}", "\\Ra{ 900}{ 900}", "\\Ra{1200}{1200}"}},
      {'*', {"\\Ra{ 150}{ 300}", "\\Ra{ 450}{ 600}", "\\Ra{ 750}{ 900}", "\\Ra{1050}{1200}"}},
  };
  book_ramp(1);
  // Fixes the vertical range at 0 to 4, on which the expected heights depend.
  quorix::gmimax(1, 0.0, 4.0);
  for (const auto& c : cases) {
    start_document(1);
    quorix::gplot2(1, ' ', c.chmark, circle);
    quorix::gplend();
    EXPECT_EQ(lines_starting(document_lines(), "\\Ra{"), c.markers) << c.chmark;
  }
}

TEST(Gplot2, OverlayDefinesTheNextMarkerMacroInTheSamePicture) {
  book_ramp(1);
  book_ramp(2);
  start_document(0);
  quorix::gplot2(1, ' ', 'R', circle);
  // The S puts this plot into the picture already begun, so the figure and the closing line must
  // appear once for both plots.
  quorix::gplot2(2, 'S', 'R', "\\circle*{10}");
  quorix::gplend();
  const Lines lines = document_lines();
  EXPECT_EQ(lines_starting(lines, "\\newcommand{\\R"),
            (Lines{"\\newcommand{\\Ra}[2]{\\put(#1,#2){\\circle{10}}}",
                   "\\newcommand{\\Rb}[2]{\\put(#1,#2){\\circle*{10}}}"}));
  // The vertical stroke macro has the same name in both plots and is defined once for each, unlike
  // the marker macros, which advance from \Ra to \Rb.
  EXPECT_EQ(count_of(lines, "\\newcommand{\\E}[3]{\\put(#1,#2){\\line(0,1){#3}}}"), 2);
  EXPECT_EQ(count_of(lines, "\\begin{figure}[!ht]"), 1);
  EXPECT_EQ(count_of(lines, "\\end{picture} % close entire picture"), 1);
  EXPECT_EQ(lines.back(), "\\end{document}");
  EXPECT_EQ(lines[lines.size() - 2], "\\end{figure}");
}

TEST(Gplot2, ThirteenthOverlayIsReportedAndSkipped) {
  book_ramp(1);
  start_document(1);
  quorix::gplot2(1, ' ', 'R', circle);
  // One opening plot and eleven overlays make twelve, the most a picture takes.
  for (int k = 2; k <= 12; ++k) quorix::gplot2(1, 'S', 'R', circle);
  const std::string out = capture_stdout([] { quorix::gplot2(1, 'S', 'R', circle); });
  quorix::gplend();
  EXPECT_EQ(out, "  ++++ GPLOT2: TOO MANY PLOTS IN ONE PICTURE  1\n");
  const Lines macros = lines_starting(document_lines(), "\\newcommand{\\R");
  // Checked with ASSERT because back() needs a non-empty list.
  ASSERT_EQ(macros.size(), 12u);
  // The twelfth macro ends in m, the thirteenth letter, so the sequence of names skips one letter
  // on the way.
  EXPECT_EQ(macros.back(), "\\newcommand{\\Rm}[2]{\\put(#1,#2){\\circle{10}}}");
}

TEST(Lframe, DocumentModesChooseCaptionEndAndOuterFrame) {
  struct Case {
    int lint;
    bool figure;
    bool outer_frame;
    const char* last;
  };
  // Modes 0 and -1 wrap the plot in a figure, 2 and -2 do not; the negative modes add the outer
  // frame. The sign does not decide the document end: -2 still writes it.
  const std::vector<Case> cases = {
      {2, false, false, "%======= gplot2:  end of plot  =========="},
      {-2, false, true, "%======= gplot2:  end of plot  =========="},
      {0, true, false, "\\end{figure}"},
      {-1, true, true, "\\end{figure}"},
  };
  book_ramp(1);
  for (const auto& c : cases) {
    start_document(c.lint);
    quorix::gplot2(1, ' ', ' ', circle);
    quorix::gplend();
    Lines lines = document_lines();
    // Mode -1 writes no \end{document}, so its last line is already the one to compare.
    if (c.lint != -1) lines.pop_back();  // \end{document}
    EXPECT_EQ(lines.back(), c.last) << c.lint;
    EXPECT_EQ(count_of(lines, "\\noindent"), c.figure ? 0 : 1) << c.lint;
    EXPECT_EQ(count_of(lines, "\\htmlimage{scale=1.4}"), c.figure ? 1 : 0) << c.lint;
    EXPECT_EQ(count_of(lines, "\\put(0,0){\\framebox(1600,1500){ }}"), c.outer_frame ? 1 : 0)
        << c.lint;
  }
}

TEST(Lframe, AxesHaveTicksButNoNumbers) {
  book_ramp(1);
  start_document(2);
  quorix::gplot2(1, ' ', ' ', circle);
  quorix::gplend();
  const Lines lines = document_lines();
  const Lines frame =
      lines_between(lines, "%%%%%%%%%%%%%%%%%%%%%%%%%%lframe%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
                    "\\end{picture}}% end of plotting labeled axis");
  // An empty slice would let the check for missing axis numbers pass without having looked at
  // anything.
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(count_of(frame, "% -------axisX---- "), 1);
  EXPECT_EQ(count_of(frame, "% --------saxiY------- "), 1);
  EXPECT_EQ(lines_starting(frame, "\\multiput(").size(), 8u);
  EXPECT_TRUE(lines_starting(frame, "\\put(-25,").empty());
  // The plot area starts at (300,250) inside the 1600 by 1500 picture, which leaves 100 units free
  // on the right and 50 at the top.
  EXPECT_EQ(count_of(frame, "\\put(300,250){\\begin{picture}( 1200,1200)"), 1);
  EXPECT_EQ(count_of(frame, "\\put(0,0){\\framebox( 1200,1200){ }}"), 1);
}

TEST(Gplabel, LinesGoIntoTheFinishedPictureBeforeItsSingleClose) {
  book_ramp(1);
  const std::string labels =
      line_array({"\\put(800,80){\\makebox(0,0)[b]{\\large $\\theta$}}", "% end-of-label"});
  struct Case {
    int lint;
    const char* last;
  };
  for (const Case c : {Case{0, "\\end{figure}"}, Case{2, "%====== end of gplabel =========="}}) {
    start_document(c.lint);
    quorix::gplot2(1, ' ', ' ', circle);
    // Has to come after the plot and before gplend, since the labels go between the end of the
    // histogram and the closing of the picture.
    quorix::gplabel(labels.c_str(), 64);
    quorix::gplend();
    Lines lines = document_lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(Lines(lines.end() - 6, lines.end()),
              (Lines{"\\end{picture}} % end of plotting histogram",
                     padded("\\put(800,80){\\makebox(0,0)[b]{\\large $\\theta$}}"),
                     padded("% end-of-label"), "\\end{picture} % close entire picture", c.last,
                     "\\end{document}"}))
        << c.lint;
    EXPECT_EQ(count_of(lines, "\\end{picture} % close entire picture"), 1);
    // Labels are counted in the same field as caption lines, end comment included, so a call to
    // gplabel replaces the caption's count.
    EXPECT_EQ(LPLTIT.NLTIT, 2);
  }
}

TEST(Plmark, WrongStyleIsReportedAfterThePictureHead) {
  const double yy[2] = {1, 2};
  start_document(1);
  const std::string out = capture_stdout(
      [&] { quorix::plmark(1200, 1200, 2, 0, 2, yy, 0, yy, circle, 'X', "Ra", "E"); });
  quorix::gplend();
  EXPECT_EQ(out, " +++++ plamark: wrong line type:X\n");
  // The prefix with its opening brace matches uses of the marker only; a definition line starts
  // with \newcommand and would not be counted.
  EXPECT_EQ(lines_starting(document_lines(), "\\Ra{").size(), 0u);
}

TEST(Gplot2, MissingHistogramIsReportedAndNothingIsWritten) {
  start_document(1);
  // No test here books histogram 5, so the result does not depend on the order of the tests.
  const std::string out = capture_stdout([] { quorix::gplot2(5, ' ', 'R', circle); });
  quorix::gplend();
  EXPECT_EQ(out, "  ++++ GPLOT: NONEXISTIG HISTO  5\n");
  // Mode 1 adds no preamble or document end, so a refused plot leaves just this blank line.
  EXPECT_EQ(document_lines(), Lines{"  "});
}

}  // namespace
