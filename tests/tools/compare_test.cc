// quorix compare: the table and JSON from hand-made summaries with
// differences worked by hand, the picture's points where the LaTeX writer
// must put them and its document compiled, the child runner against a
// stand-in program (its argument vector, children at the same time, a
// failure reported), and the command's own errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "quorix_version.h"
#include "tests/support/child.h"
#include "tests/tools/program.h"
#include "tools/compare.h"

namespace {

using quorix::testing::read_file;
using quorix::tools::child_failure;
using quorix::tools::comparison;
using quorix::tools::generator_run;
using quorix::tools::run_summary;
using quorix::tools::selection_result;
using Lines = std::vector<std::string>;

// ---- hand-made runs

struct cross_section {
  // Both numbers are doubles in nb, so a swapped pair still compiles. The order is value, then
  // error: {125, 12} stands for 125 +- 12 nb.
  double xsec, error;  // nb
};

// The angular range is fixed at 0.024 to 0.058 rad, so two bare selections differ in their cuts
// only by zmin. Fields not set here keep the defaults of selection_result, which is why the
// expected JSON of these rows says "asymmetric": false and has neither a narrow range nor a cone.
selection_result bare(double zmin, cross_section s) {
  selection_result r;
  r.kind = "bare";
  r.theta_min = 0.024;
  r.theta_max = 0.058;
  r.zmin = zmin;
  r.cross_section_nb = s.xsec;
  r.error_nb = s.error;
  return r;
}

// Starts from bare, so the wide range and zmin are the same and only the kind, the narrow side and
// the cone are added. The narrow range 0.03:0.05 and the cone 0.01 come back in the table's
// heading, in the JSON and in the label of the calo figure, so a change here changes all three
// expectations.
selection_result calo_narrow(double zmin, cross_section s) {
  selection_result r = bare(zmin, s);
  r.kind = "calo";
  r.asymmetric = true;
  r.narrow_min = 0.03;
  r.narrow_max = 0.05;
  r.cone = 0.01;
  return r;
}

// The name goes into the run and into its summary, as a run read back from a child has it in both.
// Apart from the generation cross-section and the selections the runs get the same settings, which
// lets the JSON test share one piece of expected text between them.
generator_run run_of(const std::string& name, cross_section generation,
                     std::vector<selection_result> selections) {
  generator_run r;
  r.generator = name;
  // A reference into r: what is set through s is part of the run that is returned.
  run_summary& s = r.summary;
  s.generator = name;
  s.key_opt = 3011;
  s.key_rad = 1011;
  s.weighted = true;
  s.seeds = {54217137};
  s.events = 2000;
  s.attempts = 2000;
  s.cross_section_nb = generation.xsec;
  s.error_nb = generation.error;
  s.generation_theta_min = 0.0168;
  s.generation_theta_max = 0.116;
  s.selections = std::move(selections);
  return r;
}

// Three generators, given with QUORX4 in the middle.  Differences by hand,
// d = (sG - sQ)/sQ, error sqrt(eG^2 + (sG/sQ)^2 eQ^2)/sQ:
//   bare 0.1:  PELTRA (125 - 100)/100 = +0.25, sqrt(144 + 1.25^2 16)/100 = 13/100;
//              DORNAV -0.25, sqrt(16 + 0.75^2 16)/100 = 5/100;
//   bare 0.5:  PELTRA +0.02, sqrt(4 + 1.02^2)/100 = 0.0224508;
//              DORNAV -0.01, sqrt(0.25 + 0.99^2)/100 = 0.0110910;
//   bare 0.99: QUORX4 has no event inside: no difference;
//   calo 0.5:  PELTRA +1, sqrt(16 + 2^2 1.5^2)/50 = 5/50; DORNAV 0, sqrt(4 + 1.5^2)/50 = 2.5/50.
std::vector<generator_run> hand_made_runs(bool with_inexact_row) {
  // The three lists must hold the same selections in the same order, because build_comparison
  // refuses runs whose selections differ. Only the cross-sections and errors may vary from list to
  // list.
  std::vector<selection_result> q = {bare(0.1, {100, 4}), bare(0.5, {100, 1}), bare(0.99, {0, 0}),
                                     calo_narrow(0.5, {50, 1.5})};
  std::vector<selection_result> p = {bare(0.1, {125, 12}), bare(0.5, {102, 2}),
                                     bare(0.99, {0.5, 0.5}), calo_narrow(0.5, {100, 4})};
  std::vector<selection_result> d = {bare(0.1, {75, 4}), bare(0.5, {99, 0.5}), bare(0.99, {0, 0}),
                                     calo_narrow(0.5, {50, 2})};
  // The second entry, bare at zmin 0.5, has errors such as 0.0224508 with no short exact decimal.
  // The table rounds them, but the JSON is compared as full text, so that test leaves the row out.
  // What remains is bare 0.1 at index 0, bare 0.99 at index 1 and calo 0.5 at index 2; later tests
  // rely on these indices.
  if (!with_inexact_row)
    for (auto* s : {&q, &p, &d}) s->erase(s->begin() + 1);
  // QUORX4 stands second on purpose: the expected output has it first, so the tests also show that
  // the reference is moved to the front while PELTRA and DORNAV keep their order.
  std::vector<generator_run> runs = {run_of("PELTRA", {139.5, 0.25}, p),
                                     run_of("QUORX4", {140.25, 0.5}, q),
                                     run_of("DORNAV", {141, 0.125}, d)};
  // Only PELTRA gets a generation range given by hand that does not cover the selections. The
  // table must then say "--generate, cuts into the selections" for it, and the JSON "explicit":
  // true and "covers": false, while the other two runs show the defaults.
  runs[0].summary.generation_range_explicit = true;
  runs[0].summary.generation_range_covers = false;
  return runs;
}

// EXPECT and not ASSERT, since a failing ASSERT returns without a value and so cannot stand in a
// function that returns one. After a refusal the test goes on with whatever c holds, and the
// reason is printed from why.
comparison compared(std::vector<generator_run> runs) {
  comparison c;
  std::string why;
  EXPECT_TRUE(quorix::tools::build_comparison(std::move(runs), c, why)) << why;
  return c;
}

// The whole text is compared, so column widths, blank lines and rounding are part of the check.
// PELTRA at zmin 0.1 has the difference 0.25 with error 0.13, printed as +250.000 +- 130.000; the
// error 0.0224508 at zmin 0.5 becomes 22.451. The generation error 0.125 of DORNAV is printed with
// two digits as 0.12. At zmin 0.99 the reference is 0, so both difference columns hold a dash.
TEST(CompareTable, RowsPerSelectionAndZminWithDifferencesInPerMille) {
  const std::string table = quorix::tools::comparison_table(compared(hand_made_runs(true)));
  const std::string expected =
      " QUORIX compare: QUORX4, PELTRA, DORNAV, weighted events\n"
      "   selection cross-sections in nb; differences (sigma - sigma_QUORX4)/sigma_QUORX4 in per "
      "mille,\n"
      "   with errors from both runs\n"
      "\n"
      " Generation cross-sections (all generated events, no selection):\n"
      "   QUORX4            140.25 +- 0.5 nb   generated theta 0.0168:0.116 rad (chosen), 2000 "
      "events, seed 54217137\n"
      "   PELTRA            139.5 +- 0.25 nb   generated theta 0.0168:0.116 rad (--generate, cuts "
      "into the selections), 2000 events, seed 54217137\n"
      "   DORNAV              141 +- 0.12 nb   generated theta 0.0168:0.116 rad (chosen), 2000 "
      "events, seed 54217137\n"
      "\n"
      " Selection bare, theta 0.024:0.058 rad:\n"
      "   zmin                 QUORX4 (nb)             PELTRA (nb)             DORNAV (nb)"
      "       PELTRA - QUORX4       DORNAV - QUORX4\n"
      "   0.1                     100 +- 4               125 +- 12                 75 +- 4"
      "   +250.000 +- 130.000    -250.000 +- 50.000\n"
      "   0.5                     100 +- 1                102 +- 2               99 +- 0.5"
      "     +20.000 +- 22.451     -10.000 +- 11.091\n"
      "   0.99                      0 +- 0              0.5 +- 0.5                  0 +- 0"
      "                     -                     -\n"
      "\n"
      " Selection calo, theta 0.024:0.058 rad, narrow (e- side) 0.03:0.05 rad, cone 0.01 rad:\n"
      "   zmin                 QUORX4 (nb)             PELTRA (nb)             DORNAV (nb)"
      "       PELTRA - QUORX4       DORNAV - QUORX4\n"
      "   0.5                    50 +- 1.5                100 +- 4                 50 +- 2"
      "  +1000.000 +- 100.000      +0.000 +- 50.000\n";
  EXPECT_EQ(table, expected);
}

// Runs without the inexact row, so that each expected number can be written down exactly. Whole
// numbers must appear with a decimal point, as in 141.0, and a difference against a reference of 0
// is null for value and error alike. The reference itself has no difference fields.
TEST(CompareJson, TheTableWithRunsAndExactDifferences) {
  const std::string json = quorix::tools::comparison_json(compared(hand_made_runs(false)));
  // This has to be a std::string: the literals on either side are joined by the compiler, but +
  // needs a string object as one of its operands.
  const std::string run_tail =
      ", \"KeyOpt\": 3011, \"KeyRad\": 1011, \"weighted\": true, \"cross_section_nb\": ";
  const std::string expected =
      "{\n"
      "  \"program\": \"quorix compare\",\n"
      "  \"version\": \"" QUORIX_VERSION
      "\",\n"
      "  \"reference\": \"QUORX4\",\n"
      "  \"runs\": [\n"
      "    {\"generator\": \"QUORX4\", \"events\": 2000, \"seed\": 54217137" +
      run_tail +
      "140.25, \"error_nb\": 0.5, \"generation\": {\"theta\": [0.0168, 0.116], \"explicit\": "
      "false, \"covers\": true}},\n"
      "    {\"generator\": \"PELTRA\", \"events\": 2000, \"seed\": 54217137" +
      run_tail +
      "139.5, \"error_nb\": 0.25, \"generation\": {\"theta\": [0.0168, 0.116], \"explicit\": "
      "true, \"covers\": false}},\n"
      "    {\"generator\": \"DORNAV\", \"events\": 2000, \"seed\": 54217137" +
      run_tail +
      "141.0, \"error_nb\": 0.125, \"generation\": {\"theta\": [0.0168, 0.116], \"explicit\": "
      "false, \"covers\": true}}\n"
      "  ],\n"
      "  \"rows\": [\n"
      "    {\n"
      "      \"kind\": \"bare\",\n"
      "      \"theta\": [0.024, 0.058],\n"
      "      \"asymmetric\": false,\n"
      "      \"zmin\": 0.1,\n"
      "      \"generators\": [\n"
      "        {\"generator\": \"QUORX4\", \"xsec_nb\": 100.0, \"error_nb\": 4.0},\n"
      "        {\"generator\": \"PELTRA\", \"xsec_nb\": 125.0, \"error_nb\": 12.0, "
      "\"relative_difference\": 0.25, \"relative_difference_error\": 0.13},\n"
      "        {\"generator\": \"DORNAV\", \"xsec_nb\": 75.0, \"error_nb\": 4.0, "
      "\"relative_difference\": -0.25, \"relative_difference_error\": 0.05}\n"
      "      ]\n"
      "    },\n"
      "    {\n"
      "      \"kind\": \"bare\",\n"
      "      \"theta\": [0.024, 0.058],\n"
      "      \"asymmetric\": false,\n"
      "      \"zmin\": 0.99,\n"
      "      \"generators\": [\n"
      "        {\"generator\": \"QUORX4\", \"xsec_nb\": 0.0, \"error_nb\": 0.0},\n"
      "        {\"generator\": \"PELTRA\", \"xsec_nb\": 0.5, \"error_nb\": 0.5, "
      "\"relative_difference\": null, \"relative_difference_error\": null},\n"
      "        {\"generator\": \"DORNAV\", \"xsec_nb\": 0.0, \"error_nb\": 0.0, "
      "\"relative_difference\": null, \"relative_difference_error\": null}\n"
      "      ]\n"
      "    },\n"
      "    {\n"
      "      \"kind\": \"calo\",\n"
      "      \"theta\": [0.024, 0.058],\n"
      "      \"asymmetric\": true,\n"
      "      \"narrow\": [0.03, 0.05],\n"
      "      \"cone\": 0.01,\n"
      "      \"zmin\": 0.5,\n"
      "      \"generators\": [\n"
      "        {\"generator\": \"QUORX4\", \"xsec_nb\": 50.0, \"error_nb\": 1.5},\n"
      "        {\"generator\": \"PELTRA\", \"xsec_nb\": 100.0, \"error_nb\": 4.0, "
      "\"relative_difference\": 1.0, \"relative_difference_error\": 0.1},\n"
      "        {\"generator\": \"DORNAV\", \"xsec_nb\": 50.0, \"error_nb\": 2.0, "
      "\"relative_difference\": 0.0, \"relative_difference_error\": 0.05}\n"
      "      ]\n"
      "    }\n"
      "  ]\n"
      "}\n";
  EXPECT_EQ(json, expected);
}

// Awkward doubles as PELTRA's cross-sections against a reference of 3 nb,
// one row each at zmin 0.1 k (0.30000000000000004 among them): every number
// of the JSON reads back to the same bits.
TEST(CompareJson, NumbersReadBackToTheSameDoubles) {
  // The list covers the edges of a double: 5e-324 is the smallest positive value,
  // 2.2250738585072009e-308 the largest subnormal and 1.7976931348623157e308 the largest finite
  // number. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the compiler stores
  // 9007199254740992. The negative zero must keep its sign.
  const double awkward[] = {0.1,
                            1.0 / 3,
                            0.1 + 0.2,
                            5e-324,
                            2.2250738585072009e-308,
                            1e308,
                            1.7976931348623157e308,
                            9007199254740993.0,
                            -0.0,
                            123456789.12345678};
  std::vector<selection_result> reference, other;
  for (size_t k = 0; k < std::size(awkward); ++k) {
    // Both lists compute zmin by the same expression, since the selections must agree for the
    // comparison to be built at all. k + 1 keeps the first zmin at 0.1 and the last at about 1.
    reference.push_back(bare(0.1 * static_cast<double>(k + 1), {3, 0}));
    other.push_back(bare(0.1 * static_cast<double>(k + 1), {awkward[k], 0.1}));
  }
  // The generation numbers take part too: 1/3 has no finite binary form and 1e-300 needs an
  // exponent, and both are checked below in the first run.
  const comparison c =
      compared({run_of("QUORX4", {1.0 / 3, 1e-300}, reference), run_of("PELTRA", {3, 0}, other)});
  const nlohmann::json json = nlohmann::json::parse(quorix::tools::comparison_json(c));
  // JSON has no numbers for infinities and NaN: they are null (the error of
  // a difference of 1e308 against 3 overflows).
  const auto same = [](const nlohmann::json& number, double value) {
    if (!std::isfinite(value)) return number.is_null();
    // The type is tested first, because a 3 written without a decimal point would be parsed as an
    // integer. The bits are compared rather than the values, since -0.0 == 0.0 holds and a lost
    // sign would go unnoticed.
    return number.is_number_float() &&
           std::bit_cast<uint64_t>(number.get<double>()) == std::bit_cast<uint64_t>(value);
  };
  EXPECT_TRUE(same(json["runs"][0]["cross_section_nb"], 1.0 / 3));
  EXPECT_TRUE(same(json["runs"][0]["error_nb"], 1e-300));
  // ASSERT, because the loop below indexes the rows: on a const JSON array an index past the end
  // is undefined and raises no error.
  ASSERT_EQ(json["rows"].size(), std::size(awkward));
  for (size_t k = 0; k < std::size(awkward); ++k) {
    const nlohmann::json& row = json["rows"][k];
    // QUORX4 is the reference and stands at index 0, so PELTRA is at index 1. The vectors
    // difference and difference_error of a row use the same index as the runs.
    const nlohmann::json& peltra = row["generators"][1];
    // The expected zmin and differences are taken from the comparison itself, not worked out
    // again. What is tested here is that writing and parsing lose nothing, not the arithmetic.
    EXPECT_TRUE(same(row["zmin"], c.rows[k].selection.zmin)) << k;
    EXPECT_TRUE(same(peltra["xsec_nb"], awkward[k])) << peltra;
    EXPECT_TRUE(same(peltra["relative_difference"], c.rows[k].difference[1])) << peltra;
    EXPECT_TRUE(same(peltra["relative_difference_error"], c.rows[k].difference_error[1])) << peltra;
  }
}

// Covers how the reference is chosen and when runs are refused. With QUORX4 removed the first run
// given, PELTRA, becomes the reference, and DORNAV's difference at zmin 0.1 is (75 - 125)/125 =
// -0.4.
TEST(CompareTable, ReferenceIsTheFirstGeneratorWithoutQuorx4AndSelectionsMustAgree) {
  std::vector<generator_run> runs = hand_made_runs(false);
  runs.erase(runs.begin() + 1);  // PELTRA and DORNAV
  const comparison c = compared(runs);
  ASSERT_EQ(c.runs.size(), 2u);
  EXPECT_EQ(c.runs[0].generator, "PELTRA");
  EXPECT_DOUBLE_EQ(c.rows[0].difference[1], (75.0 - 125.0) / 125.0);

  // A plain function pointer is enough, as the lambdas below capture nothing and convert to it.
  struct Case {
    const char* what;
    void (*change)(std::vector<selection_result>&);
  };
  // Each case changes one property of one selection, so a property that build_comparison did not
  // compare would show up as a case that is accepted. The narrow side and the cone are changed in
  // s[2], the calo row, because the bare rows do not set them.
  const Case cases[] = {
      {"a zmin missing", [](std::vector<selection_result>& s) { s.pop_back(); }},
      {"another zmin", [](std::vector<selection_result>& s) { s[0].zmin = 0.2; }},
      {"another kind", [](std::vector<selection_result>& s) { s[0].kind = "calo"; }},
      {"another range", [](std::vector<selection_result>& s) { s[1].theta_max = 0.06; }},
      {"another narrow side", [](std::vector<selection_result>& s) { s[2].narrow_min = 0.031; }},
      {"another cone", [](std::vector<selection_result>& s) { s[2].cone = 0.02; }},
  };
  for (const Case& k : cases) {
    // A fresh set for each case, so that the changes do not add up.
    std::vector<generator_run> differing = hand_made_runs(false);
    // Index 2 is DORNAV in the order given. The message must name the reference first and then the
    // run that differs from it, although PELTRA, which agrees, comes before both.
    k.change(differing[2].summary.selections);
    comparison refused;
    std::string why;
    EXPECT_FALSE(quorix::tools::build_comparison(differing, refused, why)) << k.what;
    EXPECT_EQ(why, "the runs of QUORX4 and DORNAV hold different selections") << k.what;
  }
  // With no selections in any run the runs agree with one another, so the check for equal
  // selections cannot refuse them. An empty comparison needs its own refusal, and that one names
  // only the reference.
  std::vector<generator_run> none = hand_made_runs(false);
  for (generator_run& r : none) r.summary.selections.clear();
  comparison refused;
  std::string why;
  EXPECT_FALSE(quorix::tools::build_comparison(none, refused, why));
  EXPECT_EQ(why, "the run of QUORX4 holds no selection");
}

// Named selections agree by name, kind and cuts; the table heads them by
// name with the zmin column empty (their zmin is a cut), the JSON gives
// their cuts as they are.
TEST(CompareTable, NamedSelectionsAgreeByNameAndCuts) {
  // The cuts are given as a JSON object, and the numeric fields such as zmin and theta_min are
  // left at their defaults. ordered_json keeps the keys in the order written here, and the JSON
  // expected below depends on that: "electron" comes before "zmin".
  const auto named = [](const std::string& name, double xsec, double error) {
    selection_result r;
    r.name = name;
    r.kind = "calo";
    r.cuts = nlohmann::ordered_json::parse(R"({"electron": {"theta": [0.03, 0.06]}, "zmin": 0.5})");
    r.cross_section_nb = xsec;
    r.error_nb = error;
    return r;
  };
  // PELTRA (60 - 50)/50 = +0.2, sqrt(2.4^2 + 1.2^2 1.5^2)/50 = 3/50.
  const std::vector<generator_run> runs = {
      run_of("QUORX4", {140.25, 0.5}, {named("lumi", 50, 1.5)}),
      run_of("PELTRA", {139.5, 0.25}, {named("lumi", 60, 2.4)})};
  const comparison c = compared(runs);
  const std::string table = quorix::tools::comparison_table(c);
  const std::string rows =
      "\n Selection lumi (calo):\n"
      "   zmin                 QUORX4 (nb)             PELTRA (nb)       PELTRA - QUORX4\n"
      "   -                      50 +- 1.5               60 +- 2.4    +200.000 +- 60.000\n";
  // Only the end of the table is compared, since the heading and the generation lines are covered
  // by the test of the whole table. The row shows +200.000 +- 60.000 for 0.2 +- 0.06.
  EXPECT_TRUE(table.ends_with(rows)) << table;
  const std::string json = quorix::tools::comparison_json(c);
  // The cuts object stands where an unnamed row has its theta, asymmetric and zmin fields:
  // "generators" must follow it directly.
  EXPECT_NE(json.find("    {\n      \"name\": \"lumi\",\n      \"kind\": \"calo\",\n"
                      "      \"cuts\": {\"electron\": {\"theta\": [0.03, 0.06]}, \"zmin\": 0.5},\n"
                      "      \"generators\": [\n"),
            std::string::npos)
      << json;

  struct Case {
    const char* what;
    void (*change)(selection_result&);
  };
  // Five ways for a pair to disagree. A missing name counts as a different name, and the cuts are
  // compared as whole objects, so a changed value and an additional key are both refused.
  const Case cases[] = {
      {"another name", [](selection_result& r) { r.name = "lumi2"; }},
      {"no name", [](selection_result& r) { r.name.clear(); }},
      {"another kind", [](selection_result& r) { r.kind = "bare"; }},
      {"another cut", [](selection_result& r) { r.cuts["zmin"] = 0.6; }},
      {"a cut more", [](selection_result& r) { r.cuts["cone"] = 0.01; }},
  };
  for (const Case& k : cases) {
    std::vector<generator_run> differing = runs;
    k.change(differing[1].summary.selections[0]);
    comparison refused;
    std::string why;
    EXPECT_FALSE(quorix::tools::build_comparison(differing, refused, why)) << k.what;
    EXPECT_EQ(why, "the runs of QUORX4 and PELTRA hold different selections") << k.what;
  }
}

// ---- the picture

Lines lines_of(const std::string& text) {
  // Spaces at the ends of lines are dropped, so the tests need not know how the writer pads its
  // lines. A newline at the end of the text gives no empty last line, and the check that the last
  // line is \end{document} depends on this.
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// rfind with position 0 can match only at the start of the line, so this counts lines that begin
// with the text, each once. Text further along a line is not counted.
long count_of(const Lines& lines, const std::string& start) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// QUORX4 without error and PELTRA 10 % above and below it (error 5 %) at
// zmin 0.1 and 0.5: points at 0 and +-100 per mille, bars to +-150, so the
// axis runs from -180 to +180 (a tenth of the span added), 1200 units high:
// 0 is at 600, +100 at 933, -100 at 267; the bar of +100 starts at +50
// (767) and the bar of -100 at -150 (100), each 2 * 166.67 -> 2 * 167 long.
// Across, zmin sits at bin 150 (0.1) or 550 (0.5) of 1100 bins from -0.0505,
// 1200 units wide: x = (b + 0.5) 1200/1100 = 164 and 601, PELTRA 8 bins to
// the left at 155 and 592.
comparison two_point_comparison() {
  return compared({run_of("QUORX4", {140, 0.5}, {bare(0.1, {100, 0}), bare(0.5, {100, 0})}),
                   run_of("PELTRA", {140, 0.5}, {bare(0.1, {110, 5}), bare(0.5, {90, 5})})});
}

// In \R{x}{y} the point is given by its position, in \E{x}{y}{length} the bar by its lower end and
// its length. PELTRA at zmin 0.1 is at 933 with a bar from 767 that is 334 long, so it ends at
// 1101. QUORX4 has no error and still gets a bar, of length 0.
TEST(ComparePicture, PointsAndErrorBarsWhereTheWriterPutsThem) {
  std::string why;
  ASSERT_TRUE(quorix::tools::write_comparison_picture(two_point_comparison(), "points.tex", why))
      << why;
  const Lines lines = lines_of(read_file("points.tex"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "\\documentstyle[12pt,html]{article}");
  EXPECT_EQ(lines.back(), "\\end{document}");
  EXPECT_EQ(count_of(lines, "\\begin{figure}"), 1);
  Lines points;
  // Keeps the points and bars in the order of the file. The list below therefore also fixes the
  // drawing order: generator by generator, inside each by zmin, and each point directly before its
  // bar.
  for (const std::string& l : lines)
    if (l.rfind("\\R{", 0) == 0 || l.rfind("\\E{", 0) == 0) points.push_back(l);
  EXPECT_EQ(points, (Lines{"\\R{ 164}{ 600}", "\\E{ 164}{  600}{   0}", "\\R{ 601}{ 600}",
                           "\\E{ 601}{  600}{   0}", "\\R{ 155}{ 933}", "\\E{ 155}{  767}{ 334}",
                           "\\R{ 592}{ 267}", "\\E{ 592}{  100}{ 334}"}));
  // The caption names the selection; the legend names both generators.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "bare selection, theta 0.024:0.058 rad"),
            lines.end());
  // The legend has one entry per generator in the order of the runs, 40 units apart from 1410
  // downwards.
  EXPECT_EQ(count_of(lines, "\\put(370,1410){\\makebox(0,0)[l]{QUORX4}}"), 1);
  EXPECT_EQ(count_of(lines, "\\put(370,1370){\\makebox(0,0)[l]{PELTRA}}"), 1);
}

// The checks on the LaTeX text come first and run on any machine; those after the skip need
// pdflatex. The input has two kinds of selection, bare and calo, hence two figures and later two
// pages.
TEST(ComparePicture, OneFigurePerKindCompiledToPdf) {
  const comparison c = compared(hand_made_runs(true));
  // An existing directory is no error for create_directory, so the call also works when the tests
  // are run again in the same place.
  std::filesystem::create_directory("pictures");
  std::string why;
  ASSERT_TRUE(quorix::tools::write_comparison_picture(c, "pictures/sigma.tex", why)) << why;
  const Lines lines = lines_of(read_file("pictures/sigma.tex"));
  EXPECT_EQ(count_of(lines, "\\begin{figure}"), 2);
  // bare: three runs at three zmin, but nothing is relative to QUORX4's
  // empty selection at 0.99, so 6 points; calo: 3.
  EXPECT_EQ(count_of(lines, "\\R{"), 9);
  // The calo figure says which side is narrow and how wide the cone is.
  const Lines narrow_and_cone = {"\\put(1500,1470){\\makebox(0,0)[br]{%",
                                 "e$^-$ side 0.03:0.05 rad,", "cone 0.01 rad", "}}"};
  // std::search needs the four lines next to each other and in this order, which shows that they
  // form one label and are not spread over the document.
  EXPECT_NE(std::search(lines.begin(), lines.end(), narrow_and_cone.begin(), narrow_and_cone.end()),
            lines.end());
  if (::access("/usr/bin/pdflatex", X_OK) != 0) GTEST_SKIP() << "no pdflatex here";
  // A file of the user's under a name LaTeX gives its own auxiliary files
  // (the bookmarks' .out) is neither read nor overwritten.
  std::ofstream("pictures/sigma.out") << "the table of a run\n";
  // Starts as false, so the check for true below shows that the call has set it. compile_picture
  // reports in two ways: the returned text is a warning, empty on success, and the flag says
  // whether there is a PDF.
  bool compiled = false;
  EXPECT_EQ(quorix::tools::compile_picture("pictures/sigma.tex", compiled), "");
  EXPECT_TRUE(compiled);
  EXPECT_EQ(read_file("pictures/sigma.out"), "the table of a run\n");
  const std::string pdf = read_file("pictures/sigma.pdf");
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // TeX begins an error line in its log with an exclamation mark. The newline in the search text
  // ties the match to the start of a line.
  EXPECT_EQ(read_file("pictures/sigma.log").find("\n! "), std::string::npos);
  // Two pages, one per figure.
  EXPECT_NE(read_file("pictures/sigma.log").find("(2 pages"), std::string::npos);

  // A document LaTeX cannot read is a warning that names the log.
  std::ofstream("pictures/broken.tex") << "\\documentclass{article}\\begin{document}\\undefined\n";
  // compiled is still true from the call before, so the check after this one also shows that a
  // failure sets the flag back to false.
  EXPECT_EQ(quorix::tools::compile_picture("pictures/broken.tex", compiled),
            "pdflatex could not compile pictures/broken.tex (see pictures/broken.log)");
  EXPECT_FALSE(compiled);
}

// The directory nowhere is not created by this test, and opening a file for writing does not
// create the directories above it. The caller gets false and a short reason without the path.
TEST(ComparePicture, UnwritableFileIsRefused) {
  std::string why;
  EXPECT_FALSE(
      quorix::tools::write_comparison_picture(two_point_comparison(), "nowhere/sigma.tex", why));
  EXPECT_EQ(why, "cannot open it");
}

// ---- the children

// A stand-in for the program: it writes its arguments on standard error,
// announces that it started and waits (up to 10 s) until every other child
// has started too, then writes a summary of its generator, or fails as
// PELTRA when told to.
const char* const stand_in =
    "#!/bin/sh\n"
    "echo \"$@\" >&2\n"
    "while [ $# -gt 0 ]; do\n"
    "  case $1 in\n"
    "    --generator) name=$2 ;;\n"
    "    --summary) summary=$2 ;;\n"
    "  esac\n"
    "  shift\n"
    "done\n"
    "touch started.$name\n"
    "n=0\n"
    "while [ $(ls started.* | wc -l) -lt $CHILDREN ] && [ $n -lt 100 ]; do\n"
    "  sleep 0.1; n=$((n + 1))\n"
    "done\n"
    "if [ $n -ge 100 ]; then echo 'the others never started' >&2; exit 4; fi\n"
    "if [ \"$name\" = \"$FAILING\" ]; then echo 'quorix: a stop in the generator' >&2; exit 3; fi\n"
    "cat > $summary <<EOF\n"
    "{\"program\": \"quorix\", \"version\": \"0\", \"generator\": \"$name\", \"KeyOpt\": 3011,\n"
    " \"KeyRad\": 1011, \"settings\": {\"ENERGY\": 91.187, \"THETAMIN\": 0.024, \"THETAMAX\": "
    "0.058,\n"
    " \"IRCUT\": 0.001}, \"weighted\": true, \"seed\": 7, \"events\": 10, \"attempts\": 12,\n"
    " \"cross_section_nb\": 140.5, \"error_nb\": 0.5, \"sum_weights\": 10,\n"
    " \"sum_squared_weights\": 11, \"histograms\": null}\n"
    "EOF\n";

// Prepares the working directory for one test and returns the script's path. The path is absolute,
// so starting the script depends neither on PATH nor on the current directory; the started.*
// files, however, are written to the directory the child runs in.
std::string make_stand_in() {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().rfind("started.", 0) == 0)
      std::filesystem::remove(entry.path());
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before its mode is changed and before anything executes it.
  std::ofstream("stand_in.sh") << stand_in;
  ::chmod("stand_in.sh", 0755);
  return std::filesystem::absolute("stand_in.sh").string();
}

TEST(CompareChildren, AllAtOnceWithTheRunOptionsAndTheirSummariesRead) {
  const std::string program = make_stand_in();
  std::filesystem::create_directory("runs");
  // The directory is passed to the children in their arguments and appears again in the expected
  // lines, so one absolute form is used for both.
  const std::string dir = std::filesystem::absolute("runs").string();
  ::setenv("CHILDREN", "3", 1);
  ::setenv("FAILING", "none", 1);
  std::vector<generator_run> runs;
  std::vector<child_failure> failures;
  std::string errors;
  const bool ran = quorix::tools::run_generators(program, {"QUORX4", "PELTRA", "DORNAV"},
                                                 {"--events", "10", "--select", "bare"}, dir, runs,
                                                 failures, errors);
  ASSERT_TRUE(ran) << errors;
  EXPECT_TRUE(failures.empty());
  // The script echoes its arguments to standard error, so errors shows what each child was given:
  // the user's options first, then those the runner adds. Each line carries the generator's name,
  // and the blocks follow the order of the generators given, whichever child finishes first.
  std::string expected;
  for (const char* name : {"QUORX4", "PELTRA", "DORNAV"})
    expected += std::string("[") + name + "] --events 10 --select bare --generator " + name +
                " --weighted --summary " + dir + "/" + name + ".json --report " + dir + "/" + name +
                ".report\n";
  EXPECT_EQ(errors, expected);
  ASSERT_EQ(runs.size(), 3u);
  // The runs come back in the order of the names given; putting the reference first is left to
  // build_comparison.
  EXPECT_EQ(runs[1].generator, "PELTRA");
  EXPECT_EQ(runs[1].summary.generator, "PELTRA");
  EXPECT_EQ(runs[1].summary.attempts, 12);
  EXPECT_EQ(runs[1].summary.cross_section_nb, 140.5);
}

// Three ways for a child to fail: a nonzero exit status, a program that cannot be started, and an
// exit status of 0 without a usable summary. Each must give one failure with its own wording.
TEST(CompareChildren, AFailedChildIsReportedWithItsStatusAndStandardError) {
  const std::string program = make_stand_in();
  std::filesystem::create_directory("runs");
  const std::string dir = std::filesystem::absolute("runs").string();
  ::setenv("CHILDREN", "2", 1);
  ::setenv("FAILING", "PELTRA", 1);
  std::vector<generator_run> runs;
  std::vector<child_failure> failures;
  std::string errors;
  EXPECT_FALSE(quorix::tools::run_generators(program, {"QUORX4", "PELTRA"}, {}, dir, runs, failures,
                                             errors));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].generator, "PELTRA");
  EXPECT_EQ(failures[0].how, "exit status 3");
  EXPECT_NE(errors.find("[PELTRA] quorix: a stop in the generator\n"), std::string::npos);
  EXPECT_TRUE(runs.empty());

  // A program that cannot start, and one that exits 0 without a summary.
  EXPECT_FALSE(
      quorix::tools::run_generators(dir + "/missing", {"DORNAV"}, {}, dir, runs, failures, errors));
  // The same vector went into the call before, so a size of 1 shows that each call replaces the
  // old failures and does not add to them.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].how, "cannot start " + dir + "/missing: No such file or directory");
  // /bin/true ignores its arguments and exits with 0, so only the missing summary can reveal the
  // failure. The generator is DORNAV because the first call has left a QUORX4.json in this
  // directory, while nothing in this test writes a DORNAV.json.
  EXPECT_FALSE(
      quorix::tools::run_generators("/bin/true", {"DORNAV"}, {}, dir, runs, failures, errors));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].how, "its summary cannot be used: cannot read it");
}

// A process that has ended and been waited for: its pid is gone.
pid_t gone_process() {
  // The child leaves by _exit, so it neither runs the test program's exit handlers nor flushes
  // copies of its buffers. The waitpid matters as much: until it is called the ended child is a
  // zombie that still holds its pid.
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Private directories left by a compare killed before it removed them go on
// the next start; whatever does not look like one, or whose process still
// runs, stays, and a link is never followed.
TEST(CompareChildren, DirectoriesOfProcessesThatAreGoneAreRemoved) {
  namespace fs = std::filesystem;
  // The start of the name that the entries below share. With six more characters after a dash it
  // looks like a directory made by mkdtemp for a process that has ended, so what separates the
  // cases is the length of the ending and the type of the entry.
  const std::string gone = "parent/quorix-compare-" + std::to_string(gone_process());
  // The nested directory and the file in it require a recursive removal; removing only an empty
  // directory would leave this one in place.
  fs::create_directories(gone + "-a1B2c3/deeper");
  std::ofstream(gone + "-a1B2c3/deeper/QUORX4.json") << "{}";
  // Each name breaks one condition for removal: the process is alive, there is no pid, the ending
  // has five characters instead of six, or the prefix is another one. The last, target, lies
  // outside parent and is what the link below points to.
  const std::vector<std::string> kept_directories = {
      "parent/quorix-compare-" + std::to_string(::getpid()) + "-a1B2c3",  // its process runs
      "parent/quorix-compare-a1B2c3",                                     // no process named
      gone + "-a1B2c",                                                    // not mkdtemp's name
      "parent/quorix-latex-a1B2c3", "target"};
  for (const std::string& d : kept_directories) fs::create_directories(d);
  // The name fits, with a pid that is gone and six characters at the end, so only being a regular
  // file keeps this entry.
  std::ofstream(gone + "-file00") << "a file";
  std::ofstream("target/kept") << "behind a link";
  // The target is made absolute because a relative one would be looked up from parent, where the
  // link lies, and the link would then lead nowhere.
  fs::create_directory_symlink(fs::absolute("target"), gone + "-link00");

  quorix::tools::remove_stale_directories("parent");
  EXPECT_FALSE(fs::exists(gone + "-a1B2c3"));
  for (const std::string& d : kept_directories) EXPECT_TRUE(fs::is_directory(d)) << d;
  EXPECT_TRUE(fs::is_regular_file(gone + "-file00"));
  EXPECT_TRUE(fs::is_symlink(gone + "-link00"));
  // Checked besides the link itself: a removal that went through the link would empty the
  // directory behind it.
  EXPECT_TRUE(fs::exists("target/kept"));
  // No expectation is needed here. If a missing parent directory raised an exception, the test
  // would fail by it.
  quorix::tools::remove_stale_directories("no such directory");
}

// ---- the command

using quorix::testing::program_result;
using quorix::testing::run_program;

// Each wrong command line must end with status 2, exactly one line on standard error and nothing
// on standard output. An output file is named as well, so that one opened before the arguments
// were checked would be found afterwards.
TEST(CompareCommand, UsageErrorsAreOneLineAndLeaveNothingBehind) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "compare needs a selection: --select bare or --select calo"},
      {{"--select", "bare", "--generators", "QUORX4,HERWIG"},
       "--generators: unknown generator 'HERWIG' (QUORX4, PELTRA or DORNAV)"},
      {{"--select", "bare", "--generators=qxlog5"},
       "--generators: QXLOG5 makes no four-momenta, which selections need (QUORX4, PELTRA or "
       "DORNAV)"},
      {{"--select", "bare", "--generators", "peltra,PELTRA"}, "--generators names PELTRA twice"},
      {{"--select", "bare", "--generators", "QUORX4,"},
       "--generators needs a comma-separated list of generators"},
      {{"--select", "bare", "--keyopt", "3011"},
       "not an option of quorix compare: --keyopt (see quorix compare --help)"},
      {{"--select", "bare", "--hepmc", "e.hepmc"},
       "not an option of quorix compare: --hepmc (see quorix compare --help)"},
      {{"--select", "bare", "stray"}, "unexpected argument stray (see quorix compare --help)"},
      {{"--select", "bare", "--json"}, "--json needs a value"},
      {{"--select", "bare", "--json="}, "--json needs a file name"},
      {{"--select", "bare", "--picture", "sigma.pdf"},
       "--picture needs a file name ending in .tex"},
      {{"--select", "bare", "--json", "t.tex", "--picture", "t.tex"},
       "--json and --picture name the same file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"compare"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--json", "table.json"});
    // The appended pair is taken off again when the case is itself about --json. Otherwise the
    // option without a value would no longer be the last argument, and the others would name
    // --json twice.
    if (c.message.find("--json") != std::string::npos) args.resize(args.size() - 2);
    const program_result r = run_program(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "quorix compare: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  // Looked at once after all cases, as none of them may create either file.
  EXPECT_NE(::access("table.json", F_OK), 0);
  EXPECT_NE(::access("t.tex", F_OK), 0);
  const program_result help = run_program({"compare", "--help"});
  EXPECT_EQ(help.status, 0);
  // Only the start of the help text is fixed, so the rest can be reworded without touching the
  // test.
  EXPECT_EQ(help.out.rfind("usage: quorix compare --select bare|calo", 0), 0u);
}

// Without a precision to_chars writes the fewest digits that read back to the same double. It adds
// no terminating null, so the string is built from the returned end pointer. The longest result
// has 24 characters, as in -2.2250738585072014e-308, so 32 are enough.
std::string shortest(double value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// False for a missing path too: is_directory is asked first, because is_empty throws when there is
// nothing there. A test that uses this therefore also shows that the TMPDIR directory itself was
// not removed.
bool empty_directory(const std::string& path) {
  return std::filesystem::is_directory(path) && std::filesystem::is_empty(path);
}

// 2000 weighted events per generator: the table's cross-sections are those
// of a run of each generator by itself with the same options (the same
// seed gives the same events), the temporary directory goes, and the
// picture is compiled where it is written.
TEST(CompareCommand, EachGeneratorAsARunByItself) {
  // TMPDIR is pointed at a directory of the test's own, so anything found there after the run was
  // left by compare.
  std::filesystem::create_directory("tmp");
  std::filesystem::create_directory("out");
  ::setenv("TMPDIR", std::filesystem::absolute("tmp").c_str(), 1);
  // The same list goes to compare and to each single run, so the two cannot drift apart. Two
  // selections at two values of zmin make the four results expected of each summary below.
  const std::vector<std::string> options = {"--select", "bare",    "--select", "calo",
                                            "--zmin",   "0.1,0.5", "--events", "2000"};
  std::vector<std::string> args = {"compare"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--json", "out/c.json", "--picture", "out/c.tex"});
  const program_result r = run_program(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(empty_directory("tmp"));
  // No --generators was given, so the heading also shows that all three are the default and in
  // which order.
  EXPECT_EQ(r.out.rfind(" QUORIX compare: QUORX4, PELTRA, DORNAV, weighted events\n", 0), 0u);
  EXPECT_NE(r.out.find("\n Selection bare, theta 0.024:0.058 rad:\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n Selection calo, theta 0.024:0.058 rad, cone 0.01 rad:\n"),
            std::string::npos);
  const std::string json = read_file("out/c.json");
  for (const char* name : {"QUORX4", "PELTRA", "DORNAV"}) {
    // A single run needs --weighted added, because compare passes it to its children by itself.
    // With unweighted events the cross-sections would not be the same numbers.
    std::vector<std::string> alone = {"--generator", name, "--weighted", "--summary", "alone.json"};
    alone.insert(alone.end(), options.begin(), options.end());
    ASSERT_EQ(run_program(alone).status, 0) << name;
    run_summary s;
    std::string why;
    ASSERT_TRUE(quorix::tools::read_summary("alone.json", s, why)) << why;
    ASSERT_EQ(s.selections.size(), 4u);
    for (const selection_result& k : s.selections) {
      // A selection without events would give 0 on both sides, and a match of zeros would prove
      // little.
      EXPECT_GT(k.cross_section_nb, 0);
      // The two numbers are compared as text: the value read from the single run, written with the
      // fewest digits, must stand in the JSON next to the same generator's name. Even a difference
      // in the last bit gives other digits and fails.
      EXPECT_NE(json.find(std::string("{\"generator\": \"") + name + "\", \"xsec_nb\": " +
                          shortest(k.cross_section_nb) + ", \"error_nb\": " + shortest(k.error_nb)),
                std::string::npos)
          << name << " " << k.kind << " " << k.zmin;
    }
  }
  if (::access("/usr/bin/pdflatex", X_OK) == 0) {
    EXPECT_EQ(read_file("out/c.pdf").substr(0, 5), "%PDF-");
    EXPECT_NE(r.out.find(" picture as PDF    out/c.pdf\n"), std::string::npos);
  }
}

// Covers errors found only after the arguments have been read: children that fail, an output that
// cannot be written, outputs that collide with other files, and a wrong value for a run option. In
// each case the temporary directory must be empty again.
TEST(CompareCommand, FailedChildrenAndUnwritableOutputsLeaveNothingBehind) {
  std::filesystem::create_directory("tmp");
  ::setenv("TMPDIR", std::filesystem::absolute("tmp").c_str(), 1);
  // Only ENERGY is given, so the other settings are reported as 0 in the message expected below.
  std::ofstream("bad.cmd") << "ENERGY=-5\n";
  const program_result failed = run_program({"compare", "--select", "bare", "--cmd", "bad.cmd",
                                             "--generators", "QUORX4,DORNAV", "--json", "c.json"});
  // Status 1 stands for a run that failed, as opposed to 2 for a wrong command line.
  EXPECT_EQ(failed.status, 1);
  const std::string settings =
      " quorix: bad.cmd gives no usable settings (ENERGY=-5 THETAMIN=0 THETAMAX=0 IRCUT=0; "
      "needed: ENERGY > 0, 0 < THETAMIN < THETAMAX, 0 < IRCUT < 1)\n";
  // Each child's message is repeated under its name, and compare adds a single line of its own
  // that lists all the failures. Both children read the same command file and so complain in the
  // same words.
  EXPECT_EQ(failed.err, "[QUORX4]" + settings + "[DORNAV]" + settings +
                            "quorix compare: QUORX4 failed (exit status 1); DORNAV failed (exit "
                            "status 1); standard error above\n");
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(::access("c.json", F_OK), 0);
  EXPECT_TRUE(empty_directory("tmp"));

  const program_result unwritable =
      run_program({"compare", "--select", "bare", "--json", "nowhere/c.json"});
  EXPECT_EQ(unwritable.status, 1);
  // The full text is compared, so this also shows that no child has written anything to standard
  // error before the failure.
  EXPECT_EQ(unwritable.err,
            "quorix compare: cannot write the JSON table nowhere/c.json: No such file or directory\n");
  // Outputs that are standard output, the command file, or what LaTeX
  // writes beside the picture are refused before anything runs.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } collisions[] = {
      {{"--json", "program.out"}, "quorix compare: the JSON table program.out is the program's standard output"},
      {{"--json", "c.log", "--picture", "c.tex"}, "quorix compare: --json and --picture name the same file"},
      {{"--json", "c.pdf", "--picture", "c.tex"}, "quorix compare: --json and --picture name the same file"},
      {{"--cmd", "c.cmd", "--json", "./c.cmd"}, "quorix compare: the JSON table ./c.cmd is the command file"},
  };
  // The settings are usable, so the refusal in the last case comes from c.cmd and ./c.cmd being
  // the same file under two spellings, not from the contents.
  std::ofstream("c.cmd") << "ENERGY=91.187\n";
  for (const auto& c : collisions) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"compare", "--select", "bare"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const program_result r = run_program(args);
    // Two options that name the same file are a wrong command line and give 2. A clash with
    // standard output or with the command file gives 1. The text of the message tells the two
    // groups apart, so rewording it affects this line as well.
    EXPECT_EQ(r.status, c.message.find("name the same") != std::string::npos ? 2 : 1);
    EXPECT_EQ(r.err, c.message + "\n");
  }
  // A wrong run option is refused as a run refuses it, before anything runs.
  const program_result wrong = run_program({"compare", "--select", "bare", "--zmin", "1.5"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err.rfind("quorix compare: --zmin", 0), 0u) << wrong.err;
  EXPECT_TRUE(empty_directory("tmp"));
}

// A signal while the generators run reaches them, and compare ends by it
// with its temporary directory removed.
TEST(CompareCommand, ASignalEndsTheChildrenAndTheTemporaryDirectory) {
  std::filesystem::create_directory("tmp");
  ::setenv("TMPDIR", std::filesystem::absolute("tmp").c_str(), 1);
  // Started by hand, because the test has to send a signal to the process while it runs and needs
  // its pid for that.
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // So many events that the generators are still at work when the signal arrives. The null
    // pointer that ends the arguments is cast because execl takes a variable number of them and
    // cannot convert it.
    execl(QUORIX_PROGRAM, QUORIX_PROGRAM, "compare", "--select", "bare", "--events", "100000000",
          static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit keeps the copy of the test program from going on with
    // the tests; the parent then sees no children and fails at its ASSERT.
    _exit(127);
  }
  // Wait until all three children have opened their standard error.
  const auto children_started = [] {
    // The private directory has a name that is not known beforehand, so each directory in tmp is
    // searched. Three .err files mean one for each of the three default generators.
    for (const auto& d : std::filesystem::directory_iterator("tmp")) {
      int files = 0;
      for (const auto& f : std::filesystem::directory_iterator(d.path()))
        files += f.path().extension() == ".err";
      if (files == 3) return true;
    }
    return false;
  };
  // Polls every 20 ms for at most 200 rounds, about 4 s, and goes on as soon as the children are
  // there. The ASSERT after it tells success from a timeout.
  for (int k = 0; k < 200 && !children_started(); ++k) ::usleep(20000);
  ASSERT_TRUE(children_started());
  ::kill(pid, SIGTERM);
  int wait_status = 0;
  ASSERT_EQ(waitpid(pid, &wait_status, 0), pid);
  // compare must die by SIGTERM itself. Ending through exit, even with a code such as 143, would
  // not satisfy WIFSIGNALED, and a calling shell could not see that the program had been
  // interrupted.
  EXPECT_TRUE(WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGTERM) << wait_status;
  EXPECT_TRUE(empty_directory("tmp"));
}

// The state letter and parent of a process from /proc/PID/stat; false when
// there is no such process.
bool process_state(pid_t pid, char& state, pid_t& parent) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // When the process is gone the file cannot be opened, and the first read fails. The outputs are
  // then left unchanged.
  if (!std::getline(file, line)) return false;
  // The last closing parenthesis ends the name, even when the name contains some itself. From "812
  // (a) b) S 77 ..." the rest starts with S and 77, the state and the parent's pid.
  std::istringstream rest(line.substr(line.rfind(')') + 1));  // the name may hold anything
  // The cast is needed because a stream converts to bool only explicitly, and a return statement
  // does not count as such a conversion.
  return static_cast<bool>(rest >> state >> parent);
}

// Finds the direct children by going through the numeric entries of /proc, so it works only where
// Linux provides them. Children of children are not included.
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    pid_t pid = 0, its_parent = 0;
    char state = 0;
    // The order of the tests matters. Names such as self are not numbers and drop out first, so
    // pid is valid when process_state uses it. A process that ends between the listing and the
    // reading makes process_state return false and is passed over.
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ec == std::errc() &&
        process_state(pid, state, its_parent) && its_parent == parent)
      children.push_back(pid);
  }
  return children;
}

// Running: there, and neither a zombie nor dead.
bool runs(pid_t pid) {
  // A killed process keeps its entry in /proc until its parent has waited for it, so an entry
  // alone does not mean that it runs.
  char state = 0;
  pid_t parent = 0;
  return process_state(pid, state, parent) && state != 'Z' && state != 'X';
}

// compare killed by SIGKILL can pass nothing on: the kernel kills its
// children, and the next compare removes the private directory it left.
TEST(CompareCommand, AKilledCompareLeavesNoChildRunningAndItsDirectoryGoesNextTime) {
  std::filesystem::create_directory("tmp");
  ::setenv("TMPDIR", std::filesystem::absolute("tmp").c_str(), 1);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(QUORIX_PROGRAM, QUORIX_PROGRAM, "compare", "--select", "bare", "--events", "100000000",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The pids are collected while compare is alive. Once it is dead its children have another
  // parent, and children_of(pid) would no longer find them.
  std::vector<pid_t> children;
  for (int k = 0; k < 200 && children.size() < 3; ++k) {
    ::usleep(20000);
    children = children_of(pid);
  }
  // All three must be known before the kill: a child started later would be missing from the list,
  // and nobody would notice if it went on running.
  ASSERT_EQ(children.size(), 3u);
  ::kill(pid, SIGKILL);
  int wait_status = 0;
  // Waiting removes the zombie, so the pid is really gone. The next compare depends on that when
  // it judges whether the directory's owner still runs.
  ASSERT_EQ(waitpid(pid, &wait_status, 0), pid);
  const auto any_running = [&] { return std::any_of(children.begin(), children.end(), runs); };
  // The children end a little after compare does, so up to 250 rounds of 20 ms, about 5 s, are
  // allowed before the check.
  for (int k = 0; k < 250 && any_running(); ++k) ::usleep(20000);
  EXPECT_FALSE(any_running());

  std::vector<std::string> left;
  for (const auto& d : std::filesystem::directory_iterator("tmp"))
    left.push_back(d.path().filename().string());
  // SIGKILL cannot be caught, so the directory must still be there. This makes the final check
  // meaningful: the next run has something to remove.
  ASSERT_EQ(left.size(), 1u);
  // The pid in the name is what links the directory to its process, and so lets a later start
  // recognise it as left behind.
  EXPECT_EQ(left[0].rfind("quorix-compare-" + std::to_string(pid) + "-", 0), 0u) << left[0];
  // A short run with one generator under the same TMPDIR. Afterwards both its own directory and
  // the one left by the killed compare must have disappeared.
  const program_result next =
      run_program({"compare", "--select", "bare", "--events", "10", "--generators", "QUORX4"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(empty_directory("tmp"));
}

}  // namespace
