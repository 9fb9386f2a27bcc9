// Named selections against the kinds: a named selection with a kind's cuts,
// head-on and measured from the z axis, takes the same events as the kind,
// whose angles are taken from the beams, for every generator that makes
// four-momenta.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/tools/program.h"
#include "tools/summary.h"

namespace {

using quorix::testing::program_result;
using quorix::testing::run_program;

TEST(NamedSelection, KindsCutsGiveTheKindsResults) {
  const struct {
    const char* generator;
    bool weighted;
  } runs[] = {{"QUORX4", true}, {"QUORX4", false}, {"PELTRA", true}, {"DORNAV", true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(std::string(run.generator) + (run.weighted ? " weighted" : " unweighted"));
    std::ofstream("kinds.toml") << "generator = \"" << run.generator << "\"\nevents = 4000\nseed = 17\n"
                                << "weighted = " << (run.weighted ? "true" : "false") << R"(
[selection]
kinds = ["bare", "calo"]
theta_mrad = [30, 50]
zmin = [0.5]
cone_mrad = 10
[selections.a_bare]
theta_mrad = [30, 50]
zmin = 0.5
[selections.b_calo]
kind = "calo"
theta_mrad = [30, 50]
zmin = 0.5
cone_mrad = 10
[output]
summary = "kinds.json"
)";
    const program_result r = run_program({"--card", "kinds.toml"});
    ASSERT_EQ(r.status, 0) << r.err;
    quorix::tools::run_summary s;
    std::string why;
    ASSERT_TRUE(quorix::tools::read_summary("kinds.json", s, why)) << why;
    ASSERT_EQ(s.selections.size(), 4u);
    for (size_t k = 0; k < 2; ++k) {
      const quorix::tools::selection_result &kind = s.selections[k], &named = s.selections[k + 2];
      SCOPED_TRACE(named.name);
      EXPECT_EQ(named.kind, kind.kind);
      EXPECT_GT(kind.events, 100);
      EXPECT_EQ(named.events, kind.events);
      EXPECT_EQ(named.sum_weights, kind.sum_weights);
      EXPECT_EQ(named.sum_squared_weights, kind.sum_squared_weights);
      EXPECT_EQ(named.cross_section_nb, kind.cross_section_nb);
      EXPECT_EQ(named.error_nb, kind.error_nb);
    }
  }
}

}  // namespace
