// A named selection against another on the same events: the difference of
// their cross-sections, and its error from the events inside exactly one of
// the two, which is far below the two errors in quadrature when the
// selections share most events; jobs add up to one run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/tools/program.h"
#include "tools/summary.h"

namespace {

using quorix::testing::program_result;
using quorix::testing::run_program;
using quorix::tools::run_summary;

run_summary summary_of(const std::string& file) {
  run_summary s;
  std::string why;
  EXPECT_TRUE(quorix::tools::read_summary(file, s, why)) << why;
  return s;
}

TEST(SelectionAgainst, CrossingAngleAgainstHeadOnOnTheSameEvents) {
  // At the Z with a 30 mrad crossing angle: the acceptance about the
  // outgoing beams in the laboratory against the same cuts in the
  // centre-of-mass frame (head-on beams at the same sqrt(s)).
  std::ofstream("ag.toml") << R"(generator = "QUORX4"
events = 40000
weighted = true
[beams]
electron_gev = 45.5935
crossing_mrad = 30
[selections.beams]
kind = "calo"
axes = "beams"
theta_mrad = [62, 88]
energy_fraction = 0.5
against = "headon"
[selections.headon]
kind = "calo"
frame = "cm"
theta_mrad = [62, 88]
energy_fraction = 0.5
)";
  for (const char* task : {"1", "2"}) {
    const program_result r = run_program({"--card", "ag.toml", "--task", task, "--summary", "ag.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" QUORIX selections against each other (on the same events)\n"), std::string::npos);
  }
  for (const char* file : {"ag.1.json", "ag.2.json"}) {
    SCOPED_TRACE(file);
    const run_summary s = summary_of(file);
    ASSERT_EQ(s.selections.size(), 2u);
    const auto &beams = s.selections[0], &headon = s.selections[1];
    ASSERT_TRUE(beams.against.has_value());
    EXPECT_FALSE(headon.against.has_value());
    const quorix::tools::model_result& d = *beams.against;
    EXPECT_EQ(d.model, "headon");
    EXPECT_EQ(d.sum_weights, headon.sum_weights);
    EXPECT_EQ(d.cross_section_nb, headon.cross_section_nb);
    // The difference is that of the two cross-sections (both C S / N).
    EXPECT_NEAR(d.difference_nb, beams.cross_section_nb - headon.cross_section_nb,
                1e-12 * headon.cross_section_nb);
    // Most events are inside both: the difference is known far better than
    // either cross-section, and the events inside one only have weight.
    EXPECT_GT(d.sum_squared_differences, 0);
    EXPECT_LT(d.sum_squared_differences, 0.05 * headon.sum_squared_weights);
    EXPECT_LT(d.difference_error_nb, 0.2 * std::hypot(beams.error_nb, headon.error_nb));
  }
  const program_result m = run_program({"merge", "m.json", "ag.1.json", "ag.2.json"});
  ASSERT_EQ(m.status, 0) << m.err;
  const run_summary a = summary_of("ag.1.json"), b = summary_of("ag.2.json"), t = summary_of("m.json");
  // Read back and written again, a summary is the same text.
  EXPECT_EQ(quorix::tools::summary_json(a), quorix::testing::read_file("ag.1.json"));
  EXPECT_EQ(quorix::tools::summary_json(t), quorix::testing::read_file("m.json"));
  ASSERT_TRUE(t.selections[0].against.has_value());
  const auto &da = *a.selections[0].against, &db = *b.selections[0].against, &dt = *t.selections[0].against;
  EXPECT_EQ(dt.model, "headon");
  EXPECT_EQ(dt.sum_squared_differences, da.sum_squared_differences + db.sum_squared_differences);
  const double na = static_cast<double>(a.attempts), nb = static_cast<double>(b.attempts);
  EXPECT_DOUBLE_EQ(dt.difference_nb, (na * da.difference_nb + nb * db.difference_nb) / (na + nb));
  EXPECT_DOUBLE_EQ(dt.difference_error_nb,
                   std::hypot(na * da.difference_error_nb, nb * db.difference_error_nb) / (na + nb));
  // The crossing angle loses events at the acceptance's edges.
  EXPECT_LT(dt.difference_nb, 0);
}

}  // namespace
