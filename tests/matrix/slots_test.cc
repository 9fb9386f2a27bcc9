// Slot discipline of the weight vector: a call of each family writes every
// slot of its table and leaves every other slot as it found it, on built and
// generated events; photon counts beyond the MOMZ tables stay inside them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "io/io.h"
#include "matrix/matrix.h"
#include "tests/matrix/events.h"
#include "tests/support/child.h"

namespace {

using namespace quorix::matrix_events;

// A value that no weight takes.
constexpr double sentinel = -8.125e37;

std::set<int> range(int first, int last) {
  std::set<int> r;
  for (int n = first; n <= last; ++n) r.insert(n);
  return r;
}
std::set<int> join(std::initializer_list<std::set<int>> parts) {
  std::set<int> r;
  for (const auto& p : parts) r.insert(p.begin(), p.end());
  return r;
}

const std::set<int> first_order_slots =
    join({{1, 2, 3, 11, 12, 13}, range(20, 27), {30, 31, 51, 52, 53, 61, 62, 63}});
const std::set<int> z_exchange_slots = {10, 11, 12, 20, 21, 22, 80, 81, 82, 90, 91, 92, 97, 98};
const std::set<int> variant_a_slots =
    join({range(30, 32), range(34, 54), range(56, 64), range(70, 72)});
// clang-format off
const std::set<int> variant_b_slots =
    join({range(130, 132), range(134, 154), {156, 157}, range(160, 162), range(164, 187),
          {232, 238, 242, 250, 251, 262, 272, 290}});
// clang-format on
const std::set<int> second_order_slots =
    join({{1, 2, 3}, z_exchange_slots, variant_a_slots, variant_b_slots});

// Fills WTVEC with the sentinel, runs call, and checks which slots changed.
void expect_writes_exactly(const std::set<int>& table, void (*call)()) {
  for (double& w : WGTALL.WTVEC) w = sentinel;
  call();
  for (int n = 1; n <= 300; ++n) {
    if (table.count(n))
      EXPECT_NE(WGTALL.WTVEC[n - 1], sentinel) << "slot " << n << " not written";
    else
      EXPECT_EQ(WGTALL.WTVEC[n - 1], sentinel) << "slot " << n << " written";
  }
}

void call_model() {
  double wt = 0.0;
  quorix::model(1, wt);
}
void call_m2agzi() { quorix::m2agzi(1); }

struct configuration {
  const char* name;
  std::vector<photon_setup> electron, positron;
};
// clang-format off
const configuration configurations[] = {
    {"no photons", {}, {}},
    {"one photon on each line", {{0.021, 0.0004, 0.7}}, {{0.0003, 0.0082, 2.9}}},
    {"three photons on the electron line",
     {{0.021, 0.0004, 0.7}, {0.0003, 0.0082, 2.9}, {0.11, 0.013, 4.4}}, {}},
};
// clang-format on

void build(int32_t key_rad, const configuration& c) {
  set_parameters(key_rad, 92.3);
  event_setup setup;
  setup.tran = 4.0;
  setup.electron = c.electron;
  setup.positron = c.positron;
  ASSERT_TRUE(build_event(setup));
}

TEST(Slots, FirstOrderFamily) {
  for (int32_t key_rad : {1011, 1010}) {
    for (const auto& c : configurations) {
      SCOPED_TRACE(std::string(c.name) + " KeyRad " + std::to_string(key_rad));
      build(key_rad, c);
      expect_writes_exactly(first_order_slots, call_model);
    }
  }
}

TEST(Slots, ZExchangeAlone) {
  for (const auto& c : configurations) {
    SCOPED_TRACE(c.name);
    build(1022, c);
    expect_writes_exactly(z_exchange_slots, call_m2agzi);
  }
}

// The whole second-order family: variants A and B, the Z exchange and the
// assembly, for every combination of KeyPia zero or not and KeyZet.
TEST(Slots, SecondOrderFamily) {
  for (int32_t key_rad : {1022, 20, 1020, 22}) {
    for (const auto& c : configurations) {
      SCOPED_TRACE(std::string(c.name) + " KeyRad " + std::to_string(key_rad));
      build(key_rad, c);
      expect_writes_exactly(second_order_slots, call_model);
    }
  }
}

// Events of the generator itself: both families keep to their tables and
// give finite weights.
TEST(Slots, GeneratedEvents) {
  int events = 0;
  for (int attempt = 0; attempt < 400 && events < 100; ++attempt) {
    QXPAR3.KeyRad = 1022;
    if (!generate_event()) continue;
    ++events;
    SCOPED_TRACE(attempt);
    QXPAR3.KeyRad = 1012;
    expect_writes_exactly(first_order_slots, call_model);
    for (int n : first_order_slots) ASSERT_TRUE(std::isfinite(WGTALL.WTVEC[n - 1])) << n;
    QXPAR3.KeyRad = 1022;
    expect_writes_exactly(second_order_slots, call_model);
    for (int n : z_exchange_slots) ASSERT_TRUE(std::isfinite(WGTALL.WTVEC[n - 1])) << n;
  }
  EXPECT_GT(events, 50);
}

// NPHOT beyond the 50 rows of ALF and BET: the loops stop at row 50 with a
// warning on unit 6, and still only the table's slots are written.
TEST(Slots, PhotonCountBeyondTables) {
  auto child = quorix::testing::run_in_child([] {
    build(1012, configurations[2]);
    INOUT.NOUT = 6;
    MOMS1.NPHOT = 99;
    for (int i = 3; i < 50; ++i) {
      MOMZ1.ALF[i] = MOMZ1.ALF[0];
      MOMZ1.BET[i] = MOMZ1.BET[0];
    }
    expect_writes_exactly(first_order_slots, call_model);
    expect_writes_exactly(z_exchange_slots, call_m2agzi);
    if (::testing::Test::HasFailure()) quorix::io::stop();
    quorix::io::write_list(6, "done");
  });
  EXPECT_TRUE(child.returned);
  EXPECT_EQ(child.output,
            "  +++++ MODEL1: NPHOT OF MOMS1 ABOVE 50: 99\n"
            "  +++++ M2AGZI: NPHOT OF MOMS1 ABOVE 50: 99\n"
            " done\n");
}

}  // namespace
