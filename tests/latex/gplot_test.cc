// LaTeX plots of the first generation compared line by line with text
// assembled from the layouts: preambles, axis ticks and labels, the zero
// line, step outlines with bins out of range, the rotation of line
// thickness and markers, overlays, the interpolation and missing histograms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "hist/hist.h"
#include "latex/latex.h"
#include "tests/latex/latex_lines.h"
#include "tests/support/child.h"

namespace {

using quorix::testing::capture_stdout;
using quorix::testing::count_of;
using quorix::testing::document_lines;
using quorix::testing::lines_starting;
using Lines = std::vector<std::string>;

// Selects the document mode and then opens the document on unit 16, the file fort.16 that
// document_lines() reads by default. gplint comes first because the preamble written by gplcap
// depends on the mode. The callers finish the document with gplend before they read it back.
void start_document(int lint) {
  quorix::gplint(lint);
  quorix::gplcap(16);
}

// Histogram id of nbins bins on [0, 10] with contents 1, 2, 3, ...
void book_ramp(int id, int nbins, const char* option = nullptr) {
  quorix::glimit(50000);
  quorix::gbook1(id, "ramp$", nbins, 0.0, 10.0);
  if (option) quorix::gidopt(id, option);
  // The fills go to bin centres, so rounding cannot carry one across an edge into the neighbouring
  // bin. With nbins = 4 they lie at 1.25, 3.75, 6.25 and 8.75 with weights 1, 2, 3 and 4.
  for (int k = 0; k < nbins; ++k) quorix::gf1(id, (k + 0.5) * 10.0 / nbins, k + 1);
}

TEST(Gplcap, PreambleOfEachDocumentModeAndItsEnd) {
  struct Case {
    int lint;
    Lines lines;
  };
  // Modes of opposite sign share their text. Modes 1 and -1 give a fragment, one line of two
  // blanks without \end{document}; modes 0, 2 and -2 give a complete document.
  const std::vector<Case> cases = {
      {0,
       {"\\documentstyle[12pt,html]{article}", "\\textwidth  = 16cm", "\\textheight = 18cm",
        "\\begin{document}", "  ", "\\end{document}"}},
      {1, {"  "}},
      {-1, {"  "}},
      {2,
       {"\\documentclass[12pt]{article}", "\\usepackage{amstex}", "\\usepackage{amssymb}",
        "\\usepackage{html}", "\\usepackage{epsfig}", "\\usepackage{epic}", "\\usepackage{eepic}",
        "\\begin{document}", "\\pagestyle{empty}", "  ", "\\end{document}"}},
      {-2,
       {"\\documentclass[12pt]{article}", "\\usepackage{amstex}", "\\usepackage{amssymb}",
        "\\usepackage{html}", "\\usepackage{epsfig}", "\\usepackage{epic}", "\\usepackage{eepic}",
        "\\begin{document}", "\\pagestyle{empty}", "  ", "\\end{document}"}},
  };
  for (const auto& c : cases) {
    // A separate unit per mode, fort.18 to fort.22, keeps the documents apart: LINT = -2 goes to
    // unit 18, which is passed to gplcap as -18.
    const std::string file = "fort." + std::to_string(20 + c.lint);
    quorix::gplint(c.lint);
    quorix::gplcap(-(20 + c.lint));  // the unit is |IFILE|
    quorix::gplend();
    EXPECT_EQ(document_lines(file.c_str()), c.lines) << "LINT = " << c.lint;
  }
}

TEST(Gplcap, WrongModeIsReportedAndWritesNoPreamble) {
  const std::string out = capture_stdout([] {
    start_document(3);
    quorix::gplend();
  });
  EXPECT_EQ(out, "  +++++++ STOP in gplint, wrong lint= 3\n");
  // In spite of the word STOP the calls return. The document lacks even the two blanks of mode 1,
  // but gplend still writes its closing line.
  EXPECT_EQ(document_lines(), Lines{"\\end{document}"});
}

// Axis lines after the preamble line of a LINT = 1 document.
Lines axis_lines(bool vertical, double a, double b, int& ntip, double* tips) {
  // Draws one axis of 1200 units over [a, b]. The axis routine fills ntip with the number of
  // labelled ticks and tips with their values, which the callers check beside the returned lines.
  start_document(1);
  if (vertical)
    quorix::saxiy(1200, a, b, ntip, tips);
  else
    quorix::saxix(1200, a, b, ntip, tips);
  quorix::gplend();
  Lines lines = document_lines();
  // In mode 1 the preamble is a single line and gplend adds nothing, so the rest is exactly what
  // the axis routine wrote.
  lines.erase(lines.begin());
  return lines;
}

TEST(Saxix, ZeroToTenHasMajorTicksFrom2Point5AndMinorTicksFromZero) {
  int ntip = 0;
  double tips[quorix::max_ticks] = {};
  // Ten axis units on 1200 picture units put a label every 2.5, or 300 units, and a minor tick
  // every 30. The 4 major ticks run from 300 to 300 + 3*300 = 1200, the 41 minor ones from 0 to
  // 40*30 = 1200. The second pair repeats them on the opposite side, pointing inwards.
  const Lines expected = {
      "% .......SAXIX........ ",
      "%  JY=    1",
      "\\multiput(  300.00,0)(  300.00,0){   4}{\\line(0,1){25}}",
      "\\multiput(     .00,0)(   30.00,0){  41}{\\line(0,1){10}}",
      "\\multiput(  300.00,1200)(  300.00,0){   4}{\\line(0,-1){25}}",
      "\\multiput(     .00,1200)(   30.00,0){  41}{\\line(0,-1){10}}",
      "\\put( 300,-25){\\makebox(0,0)[t]{\\large $    2.500 $}}",
      "\\put( 600,-25){\\makebox(0,0)[t]{\\large $    5.000 $}}",
      "\\put( 900,-25){\\makebox(0,0)[t]{\\large $    7.500 $}}",
      "\\put(1200,-25){\\makebox(0,0)[t]{\\large $   10.000 $}}",
  };
  EXPECT_EQ(axis_lines(false, 0, 10, ntip, tips), expected);
  ASSERT_EQ(ntip, 4);
  // Multiples of 2.5 are exact in binary, so no tolerance is needed.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tips[i], 2.5 * (i + 1));
}

TEST(Saxiy, ZeroToTenLabelsTheCornerAndStartsMinorTicksAtAQuarter) {
  int ntip = 0;
  double tips[quorix::max_ticks] = {};
  // The major ticks now include the corner: 5 of them from 0 to 4*300 = 1200. The minor ticks
  // begin one step later instead, 40 of them from 30 to 30 + 39*30 = 1200.
  const Lines expected = {
      "% .......SAXIY........ ",
      "%  JY=    1",
      "\\multiput(0,     .00)(0,  300.00){   5}{\\line(1,0){25}}",
      "\\multiput(0,   30.00)(0,   30.00){  40}{\\line(1,0){10}}",
      "\\multiput(1200,     .00)(0,  300.00){   5}{\\line(-1,0){25}}",
      "\\multiput(1200,   30.00)(0,   30.00){  40}{\\line(-1,0){10}}",
      "\\put(-25,   0){\\makebox(0,0)[r]{\\large $     .000 $}}",
      "\\put(-25, 300){\\makebox(0,0)[r]{\\large $    2.500 $}}",
      "\\put(-25, 600){\\makebox(0,0)[r]{\\large $    5.000 $}}",
      "\\put(-25, 900){\\makebox(0,0)[r]{\\large $    7.500 $}}",
      "\\put(-25,1200){\\makebox(0,0)[r]{\\large $   10.000 $}}",
  };
  EXPECT_EQ(axis_lines(true, 0, 10, ntip, tips), expected);
  // The corner label at 0 counts too, hence one more than on the horizontal axis.
  EXPECT_EQ(ntip, 5);
}

TEST(Saxix, LabelsOfSmallAndLargeRangesAreScaledByTheirDecade) {
  struct Case {
    double a, b;
    Lines labels;
  };
  // The power of ten is split off the label: on [0, 1] the tick at 300 stands for 0.25 and reads
  // 2.500 times 10^-1, and the last reads 10.000 rather than moving to the next decade. On [0,
  // 5000] the step is 1000, so five labels lie 1200/5 = 240 units apart.
  const std::vector<Case> cases = {
      {0,
       1,
       {"\\put( 300,-25){\\makebox(0,0)[t]{\\large $    2.500\\cdot 10^{  -1} $}}",
        "\\put( 600,-25){\\makebox(0,0)[t]{\\large $    5.000\\cdot 10^{  -1} $}}",
        "\\put( 900,-25){\\makebox(0,0)[t]{\\large $    7.500\\cdot 10^{  -1} $}}",
        "\\put(1200,-25){\\makebox(0,0)[t]{\\large $   10.000\\cdot 10^{  -1} $}}"}},
      {0,
       5000,
       {"\\put( 240,-25){\\makebox(0,0)[t]{\\large $    1.000\\cdot 10^{   3} $}}",
        "\\put( 480,-25){\\makebox(0,0)[t]{\\large $    2.000\\cdot 10^{   3} $}}",
        "\\put( 720,-25){\\makebox(0,0)[t]{\\large $    3.000\\cdot 10^{   3} $}}",
        "\\put( 960,-25){\\makebox(0,0)[t]{\\large $    4.000\\cdot 10^{   3} $}}",
        "\\put(1200,-25){\\makebox(0,0)[t]{\\large $    5.000\\cdot 10^{   3} $}}"}},
  };
  for (const auto& c : cases) {
    int ntip = 0;
    double tips[quorix::max_ticks] = {};
    // Labels start with \put( and tick rows with \multiput(, so this prefix selects the labels
    // alone.
    EXPECT_EQ(lines_starting(axis_lines(false, c.a, c.b, ntip, tips), "\\put("), c.labels)
        << c.a << " to " << c.b;
  }
}

TEST(Saxiy, ZeroLineOnlyWhenZeroIsInsideTheRange) {
  struct Case {
    double a, b;
    Lines zero_line;
  };
  // The height is -a/(b - a) times 1200: for [-3, 1] that is 3/4 of 1200 = 900. A zero that falls
  // on either end of the range gets no line.
  const std::vector<Case> cases = {
      {-1, 1, {"\\put(0,  600.00){\\line(1,0){1200}}"}},
      {-3, 1, {"\\put(0,  900.00){\\line(1,0){1200}}"}},
      {0, 1, {}},
      {-1, 0, {}},
  };
  for (const auto& c : cases) {
    int ntip = 0;
    double tips[quorix::max_ticks] = {};
    // The labels of this axis start with \put(-25, and therefore do not match the prefix of the
    // zero line.
    EXPECT_EQ(lines_starting(axis_lines(true, c.a, c.b, ntip, tips), "\\put(0,"), c.zero_line)
        << c.a << " to " << c.b;
  }
}

TEST(Saxix, EmptyRangeWritesNoTicks) {
  // The starting value 7 shows that the routine itself sets the count to 0.
  int ntip = 7;
  double tips[quorix::max_ticks] = {};
  EXPECT_EQ(axis_lines(false, 2, 2, ntip, tips), (Lines{"% .......SAXIX........ ", "%  JY=    0"}));
  EXPECT_EQ(ntip, 0);
}

TEST(Plhist, BinAboveTheRangeIsLeftOutAndTheNextRiserStartsAtItsHeight) {
  const double yy[4] = {1, 5, 2, 3};
  const double yer[4] = {0.5, 0.5, 0.25, 4};
  start_document(1);
  quorix::plhist(1200, 1200, 4, 0, 4, yy, 1, yer);
  quorix::gplend();
  // One unit of content is 300 picture units and a bin is 300 wide. Content 5 would lie at 1500,
  // above the picture, so bin 2 has neither step nor error bar, yet the riser into bin 3 falls
  // from 1500 by 900 to 600. Error bars start at (y - e)*300 with length 2*e*300 and are not
  // clipped: the last one starts at (3 - 4)*300 = -300 and is 2400 long.
  const Lines expected = {
      "  ",
      "\\put(300,250){\\begin{picture}( 1200,1200)",
      "% ========== plotting primitives ==========",
      "\\thicklines ",
      "\\newcommand{\\x}[3]{\\put(#1,#2){\\line(1,0){#3}}}",
      "\\newcommand{\\y}[3]{\\put(#1,#2){\\line(0,1){#3}}}",
      "\\newcommand{\\z}[3]{\\put(#1,#2){\\line(0,-1){#3}}}",
      "\\newcommand{\\e}[3]{\\put(#1,#2){\\line(0,1){#3}}}",
      "\\y{   0}{   0}{ 300}\\x{   0}{ 300}{ 300}",
      "\\e{ 150}{  150}{ 300}",
      "\\z{ 600}{1500}{ 900}\\x{ 600}{ 600}{ 300}",
      "\\e{ 750}{  525}{ 150}",
      "\\y{ 900}{ 600}{ 300}\\x{ 900}{ 900}{ 300}",
      "\\e{1050}{ -300}{2400}",
      "\\end{picture}} % end of plotting histogram",
  };
  EXPECT_EQ(document_lines(), expected);
  EXPECT_EQ(LPLDAT.KDMOD, 2);
}

TEST(Gplot, SuccessiveOutlinesAlternateThickAndThinLines) {
  book_ramp(1, 4);
  start_document(2);
  for (int k = 0; k < 3; ++k) quorix::gplot(1, ' ', ' ');
  quorix::gplend();
  const Lines lines = document_lines();
  Lines thickness;
  // The comparison is with whole lines, including the trailing blank that the writer puts after
  // the command.
  for (const auto& line : lines)
    if (line == "\\thicklines " || line == "\\thinlines ") thickness.push_back(line);
  EXPECT_EQ(thickness, (Lines{"\\thicklines ", "\\thinlines ", "\\thicklines "}));
  // Page breaks from the second figure on.
  EXPECT_EQ(count_of(lines, "\\newpage"), 2);
  EXPECT_EQ(count_of(lines, "\\begin{figure}[!ht]"), 3);
}

TEST(Gplot, SevenMarkerPlotsCycleThroughTheSixMarkers) {
  book_ramp(1, 4);
  start_document(2);
  for (int k = 0; k < 7; ++k) quorix::gplot(1, ' ', '*');
  quorix::gplend();
  // The prefix picks the definition of the marker macro, written once per plot, and not its uses.
  // The seventh definition equals the first, which shows the cycle wrapping round.
  const Lines expected = {
      "\\newcommand{\\R}[2]{\\put(#1,#2){\\circle*{  6}}}",
      "\\newcommand{\\R}[2]{\\put(#1,#2){\\circle{  6}}}",
      "\\newcommand{\\R}[2]{\\put(#1,#2){\\circle*{ 10}}}",
      "\\newcommand{\\R}[2]{\\put(#1,#2){\\circle{ 10}}}",
      "\\newcommand{\\R}[2]{\\put(#1,#2){\\makebox(0,0){$\\diamond$}}}",
      "\\newcommand{\\R}[2]{\\put(#1,#2){\\makebox(0,0){$\\star$}}}",
      "\\newcommand{\\R}[2]{\\put(#1,#2){\\circle*{  6}}}",
  };
  EXPECT_EQ(lines_starting(document_lines(), "\\newcommand{\\R}"), expected);
}

TEST(Gplot, MarkersAtBinCentresWithErrorBars) {
  const double yy[4] = {1, 2, 3, 4};
  const double yer[4] = {0.5, 0.5, 0.5, 0.5};
  start_document(1);
  quorix::plhis2(1200, 1200, 4, 0, 4, yy, 1, yer);
  quorix::gplend();
  const Lines lines = document_lines();
  // Bin centres lie at 150, 450, 750 and 1050, and content 1 is 300 units high. An error of 0.5
  // gives a bar from 150 below the point with length 300.
  EXPECT_EQ(lines_starting(lines, "\\R{"),
            (Lines{"\\R{ 150}{ 300}", "\\R{ 450}{ 600}", "\\R{ 750}{ 900}", "\\R{1050}{1200}"}));
  EXPECT_EQ(lines_starting(lines, "\\E{"),
            (Lines{"\\E{ 150}{  150}{ 300}", "\\E{ 450}{  450}{ 300}", "\\E{ 750}{  750}{ 300}",
                   "\\E{1050}{ 1050}{ 300}"}));
}

TEST(Gplot, OverlayWritesNoNewFigureAndClosesThePictureOnce) {
  book_ramp(1, 4);
  book_ramp(2, 4);
  start_document(2);
  quorix::gplot(1, ' ', ' ');
  // 'S' draws into the picture that is already open. The picture therefore has to stay open until
  // gplend, which closes it once for the three plots.
  quorix::gplot(2, 'S', '*');
  quorix::gplot(1, 'S', 'C');
  quorix::gplend();
  const Lines lines = document_lines();
  EXPECT_EQ(count_of(lines, "\\begin{figure}[!ht]"), 1);
  EXPECT_EQ(count_of(lines, "\\end{picture} % close entire picture"), 1);
  EXPECT_EQ(count_of(lines, "\\end{figure}"), 1);
  // The size is asserted first because end() - 4 is valid only with at least four lines.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
            (Lines{"\\end{picture}} % end of plotting line",
                   "\\end{picture} % close entire picture", "\\end{figure}", "\\end{document}"}));
  EXPECT_EQ(count_of(lines, "%========== next plot (line) =========="), 3);
  EXPECT_EQ(count_of(lines, "%==== HISTOGRAM ID=         2"), 1);
}

TEST(Gplot, SlantedOptionDrawsASmoothLine) {
  book_ramp(1, 8, "SLAN");
  start_document(1);
  quorix::gplot(1, ' ', ' ');
  quorix::gplend();
  // The plot type is blank, so the line comes from the option set on the histogram; the closing
  // comment is the one that a plot of type 'C' writes.
  EXPECT_EQ(count_of(document_lines(), "\\end{picture}} % end of plotting line"), 1);
}

TEST(Plcirc, DotsLieOnTheLineAboutTenUnitsApart) {
  // Contents 1..8 on [0, 9]: the interpolation is the straight line
  // y = (8x/1200 + 0.5) 1200/9, from 66.7 at x = 0 to 1133.3 at x = 1200.
  double yy[8];
  for (int i = 1; i <= 8; ++i) yy[i - 1] = i;
  start_document(1);
  quorix::plcirc(1200, 1200, 8, 0, 9, yy);
  quorix::gplend();
  std::vector<std::pair<int, int>> dots;
  for (const auto& line : lines_starting(document_lines(), "\\R{")) {
    // Several dots can share one output line, so the search goes on behind each match. The %d
    // conversions skip the blanks that pad the coordinates.
    for (size_t at = line.find("\\R{"); at != std::string::npos; at = line.find("\\R{", at + 1)) {
      int x = 0, y = 0;
      ASSERT_EQ(std::sscanf(line.c_str() + at, "\\R{%d}{%d}", &x, &y), 2) << line;
      dots.emplace_back(x, y);
    }
  }
  // The line is about 1605 units long, which makes some 160 dots at a spacing of 10; the bound is
  // loose and also protects front() and back() below.
  ASSERT_GT(dots.size(), 100u);
  // The height 66.7 at x = 0 appears as 66: the fraction is cut off, not rounded.
  EXPECT_EQ(dots.front(), std::make_pair(0, 66));
  for (size_t k = 0; k < dots.size(); ++k) {
    const auto [x, y] = dots[k];
    // Cutting moves y by less than 1, and cutting x shifts the expected height by less than 0.89,
    // the slope of the line. Both stay within 1.5.
    EXPECT_NEAR(y, (8.0 * x / 1200 + 0.5) * 1200 / 9, 1.5) << k;
    EXPECT_LE(x, 1200);
    if (k > 0) {
      const double step = std::hypot(x - dots[k - 1].first, y - dots[k - 1].second);
      // Whole coordinates put each difference off by less than 1, so the distance is off by less
      // than the square root of 2.
      EXPECT_NEAR(step, 10, 1.5) << k;
    }
  }
  EXPECT_GE(dots.back().first, 1190);
  EXPECT_EQ(LPLDAT.KDMOD, 2);
}

TEST(Gplot, MissingHistogramIsReportedAndNothingIsWritten) {
  start_document(1);
  const std::string out = capture_stdout([] { quorix::gplot(77, ' ', ' '); });
  quorix::gplend();
  EXPECT_EQ(out, "  ++++ GPLOT: NONEXISTIG HISTO  77\n");
  EXPECT_EQ(document_lines(), Lines{"  "});
}

TEST(Aprof, ReproducesACubicAndIsTinyOutsideTheBins) {
  // A cubic through the bin centres is interpolated exactly up to the
  // single-precision 1/6.
  double y[8];
  auto cubic = [](double x) { return 0.5 * x * x * x - 2 * x * x + x - 3; };
  for (int i = 1; i <= 8; ++i) y[i - 1] = cubic(i);
  // Bin i has its centre at x = i. At these centres the result must be the content itself, without
  // rounding error; other positions are held to a tolerance below.
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(quorix::aprof(i, 8, y), y[i - 1]) << i;
  for (double x : {0.0, 0.7, 1.5, 2.25, 4.5, 6.75, 8.0, 9.0})
    EXPECT_NEAR(quorix::aprof(x, 8, y), cubic(x), 1e-6 * (1 + std::abs(cubic(x)))) << x;
  // Values are interpolated from 0 to nbins + 1, one bin width beyond the outer centres. Just
  // outside, the result is the fixed value -1e-20 and not exactly 0.
  EXPECT_EQ(quorix::aprof(-0.01, 8, y), -1e-20);
  EXPECT_EQ(quorix::aprof(9.01, 8, y), -1e-20);
}

TEST(Aprof, FewerThanFourBinsReadOnlyTheirOwnContents) {
  // The array ends after two values, so a formula over four neighbouring bins has to do without
  // the others. With equal contents the result must be 3 up to x = nbins + 1 = 3.
  const double y[2] = {3, 3};
  for (double x : {0.0, 0.5, 1.0, 2.0, 3.0}) EXPECT_NEAR(quorix::aprof(x, 2, y), 3, 1e-6) << x;
}

}  // namespace
