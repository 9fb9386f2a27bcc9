// The command file: statements of one record against the exact "Set" and
// warning lines and the EVENTCONTROL fields they change, the text helpers
// lenocc and icfind, reading quorix.cmd with comments and long records, and
// random records and files of any content.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "quorix.h"
#include "run/run.h"
#include "tests/support/child.h"

// The Fortran names, with the hidden text lengths at the end.
extern "C" {
void quorixcommands_(const char* line, size_t line_length);
int32_t lenocc_(const char* text, size_t text_length);
int32_t icfind_(const char* ch, const char* text, const int32_t* jl, const int32_t* jr,
                size_t ch_length, size_t text_length);
}

namespace {

using quorix::testing::capture_stdout;

// Every field holds a value that no statement of the table writes, so a
// stored 0 and an untouched field are told apart.
constexpr double real_sentinel = 7.5;
constexpr int32_t integer_sentinel = 77;

void fill_sentinels() {
  EVENTCONTROL = {real_sentinel,    real_sentinel,    real_sentinel,   real_sentinel,
                  integer_sentinel, integer_sentinel, integer_sentinel};
}

enum class field { none, runnumber, events, eventstoprint, energy, thetamin, thetamax, ircut };

double field_value(field f) {
  switch (f) {
    case field::runnumber:
      return EVENTCONTROL.RUNNUMBER;
    case field::events:
      return EVENTCONTROL.EVENTS;
    case field::eventstoprint:
      return EVENTCONTROL.EVENTSTOPRINT;
    case field::energy:
      return EVENTCONTROL.ENERGY;
    case field::thetamin:
      return EVENTCONTROL.THETAMIN;
    case field::thetamax:
      return EVENTCONTROL.THETAMAX;
    case field::ircut:
      return EVENTCONTROL.IRCUT;
    case field::none:
      break;
  }
  return 0;
}

constexpr field all_fields[] = {field::runnumber, field::events,   field::eventstoprint,
                                field::energy,    field::thetamin, field::thetamax,
                                field::ircut};
bool is_integer(field f) {
  return f == field::runnumber || f == field::events || f == field::eventstoprint;
}

std::string pad(std::string text, size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

struct statement_case {
  std::string record;
  std::string output;  // what unit 6 receives
  field changed;       // the one field that changes, if any
  double value;        // its new value
};

// Values of 32-bit reals: the float nearest the decimal text, widened
// exactly (python3: struct.unpack('f', struct.pack('f', x))); the list-
// directed line prints them with nine significant digits and no zero before
// the point (scripts/reference/commands_test.py).
constexpr double f32_91_187 = 91.18699645996094;
constexpr double f32_0_1 = 0.10000000149011612;
constexpr double f32_0_024 = 0.024000000208616257;

const std::string unknown = " +++ quorix.cmd: Do not recognize variable";

TEST(QuorixCommands, StatementsOfOneRecord) {
  // clang-format off
  const statement_case cases[] = {
      // blanks vanish and names are case-insensitive
      {"energy = 91.187", " Set ENERGY        to   91.1869965\n", field::energy, f32_91_187},
      {" E N E R G Y=9 1 . 1 8 7 ", " Set ENERGY        to   91.1869965\n", field::energy,
       f32_91_187},
      {"ThetaMin=0.024", " Set THETAMIN      to   .0240000002\n", field::thetamin, f32_0_024},
      // the 13-character name, "=" at position 14
      {"EVENTSTOPRINT=5", " Set EVENTSTOPRINT to  5\n", field::eventstoprint, 5},
      // no "=" at positions 2..14: the name is the first 13 characters and
      // the value follows the "=" further on
      {"EVENTSTOPRINTX=5", " Set EVENTSTOPRINT to  5\n", field::eventstoprint, 5},
      {"ENERGYXXXXXXXXXX=5", unknown + "ENERGYXXXXXXX\n", field::none, 0},
      // only the first recognized statement of a record counts
      {"ENERGY=91.187;THETAMIN=0.024", " Set ENERGY        to   91.1869965\n", field::energy,
       f32_91_187},
      {"FOO=1;ENERGY=91.187", unknown + "FOO          \n Set ENERGY        to   91.1869965\n",
       field::energy, f32_91_187},
      {"foo=1;", unknown + "FOO          \n", field::none, 0},
      // a ";" at a statement's first position does not end it
      {";ENERGY=1", unknown + ";ENERGY      \n", field::none, 0},
      {"FOO=1;;ENERGY=1", unknown + "FOO          \n" + unknown + ";ENERGY      \n",
       field::none, 0},
      {"=5", unknown + "=5           \n", field::none, 0},
      // 32-bit reals, integers truncated toward zero, exponents
      {"THETAMIN=0.1", " Set THETAMIN      to   .100000001\n", field::thetamin, f32_0_1},
      {"EVENTS=12.9", " Set EVENTS        to  12\n", field::events, 12},
      {"EVENTS=-3.7", " Set EVENTS        to  -3\n", field::events, -3},
      {"RUNNUMBER=16777217", " Set RUNNUMBER     to  16777216\n", field::runnumber, 16777216},
      {"EVENTS=1.5e3", " Set EVENTS        to  1500\n", field::events, 1500},
      {"IRCUT=1D-3", " Set IRCUT         to   .00100000005\n", field::ircut,
       0.0010000000474974513},
      // empty values store 0
      {"IRCUT=", " Set IRCUT         to   0.\n", field::ircut, 0},
      {"RUNNUMBER", " Set RUNNUMBER     to  0\n", field::runnumber, 0},
      // only columns 1..100 count
      {std::string(95, ' ') + "ENERGY=1", unknown + "ENERG        \n", field::none, 0},
      {pad("THETAMAX=", 100) + "3", " Set THETAMAX      to   0.\n", field::thetamax, 0},
      // blank records are skipped
      {"", "", field::none, 0},
      {std::string(100, ' ') + "ENERGY=1", "", field::none, 0},
      // values that cannot be used are reported and not stored
      {"ENERGY=91.18700001",
       " +++ quorix.cmd: ENERGY not set, value longer than 10 characters: 91.18700001\n",
       field::none, 0},
      {"ENERGY=abc", " +++ quorix.cmd: ENERGY not set, value is not a number: abc\n",
       field::none, 0},
      {"ENERGY=1=2", " +++ quorix.cmd: ENERGY not set, value is not a number: 1=2\n",
       field::none, 0},
      // A carriage return ends the record (CRLF line ends); a control
      // character elsewhere is shown as "?", in values and in names.
      {"ENERGY=91.187\r", " Set ENERGY        to   91.1869965\n", field::energy, 91.187f},
      {"ENERGY=91.187\r;IRCUT=2", " Set ENERGY        to   91.1869965\n", field::energy, 91.187f},
      {"ENERGY=9\t1", " +++ quorix.cmd: ENERGY not set, value is not a number: 9?1\n",
       field::none, 0},
      {"\x1b[2JNAME=1", " +++ quorix.cmd: Do not recognize variable?[2JNAME     \n", field::none,
       0},
      {"EVENTS=3e9", " +++ quorix.cmd: EVENTS not set, value out of range: 3e9\n", field::none,
       0},
      {"EVENTS=2147483647",
       " +++ quorix.cmd: EVENTS not set, value out of range: 2147483647\n", field::none, 0},
      {"ENERGY=1e39", " +++ quorix.cmd: ENERGY not set, value out of range: 1e39\n",
       field::none, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE("record \"" + c.record + "\"");
    fill_sentinels();
    EXPECT_EQ(capture_stdout([&] { quorix::quorixcommands(c.record); }), c.output);
    for (field f : all_fields) {
      const double expected =
          f == c.changed ? c.value : (is_integer(f) ? integer_sentinel : real_sentinel);
      EXPECT_EQ(field_value(f), expected) << "field " << static_cast<int>(f);
    }
  }
}

TEST(QuorixCommands, TextHelpersAndTheirCSymbols) {
  EXPECT_EQ(quorix::lenocc("ab c  "), 4);
  EXPECT_EQ(quorix::lenocc("    "), 0);
  EXPECT_EQ(quorix::lenocc(""), 0);
  EXPECT_EQ(lenocc("x  "), 1);
  EXPECT_EQ(lenocc_("abcd  ", 3), 3);

  struct search {
    const char* text;
    int32_t jl, jr;
    int32_t result, slate;
  };
  // clang-format off
  const search searches[] = {
      {"a/b/c", 1, 5, 2, 2},  {"a/b/c", 3, 5, 4, 4}, {"abc", 1, 3, 4, 0},
      {"a/b", 3, 2, 3, 0},    // jl > jr
      {"a/b", -4, 2, 2, 2},   // positions before the text do not exist
      {"a/b", 1, 10, 2, 2},   {"ab", 1, 10, 11, 0},  // nor positions after it
  };
  // clang-format on
  const int32_t none_yet = -1;
  for (const auto& s : searches) {
    SCOPED_TRACE(std::string(s.text) + " " + std::to_string(s.jl) + ".." + std::to_string(s.jr));
    SLATE.WORD[3] = none_yet;
    EXPECT_EQ(quorix::icfind("/", s.text, s.jl, s.jr), s.result);
    EXPECT_EQ(SLATE.WORD[3], s.slate);
    SLATE.WORD[3] = none_yet;
    EXPECT_EQ(icfind("/xyz", s.text, &s.jl, &s.jr), s.result);
    EXPECT_EQ(SLATE.WORD[3], s.slate);
  }
  EXPECT_EQ(quorix::icfind("", "abc", 1, 3), 4);
  EXPECT_EQ(quorix::icfind("c", "abc", 1, INT32_MAX), 3);
  EXPECT_EQ(quorix::icfind("z", "abc", 1, INT32_MAX), INT32_MAX);

  // The Fortran names read no further than the lengths given (exact-size
  // buffers, checked by the sanitizer build).
  auto text = std::make_unique<char[]>(3);
  std::memcpy(text.get(), "ab/", 3);
  const int32_t jl = 1, jr = 9;
  EXPECT_EQ(icfind_("/", text.get(), &jl, &jr, 1, 2), 10);
  EXPECT_EQ(icfind_("/", text.get(), &jl, &jr, 1, 3), 3);
  EXPECT_EQ(icfind_("/", text.get(), &jl, &jr, 0, 3), 10);
}

TEST(QuorixCommands, CSymbolStopsAtNulFortranNameAtItsLength) {
  const std::string c_line = "EVENTS=4;" + std::string(300, 'x');
  EXPECT_EQ(capture_stdout([&] { quorixcommands(c_line.c_str()); }), " Set EVENTS        to  4\n");
  // clang-format off
  EXPECT_EQ(capture_stdout([] { quorixcommands("EVENTS=5\0" "1"); }),
            " Set EVENTS        to  5\n");
  // clang-format on
  auto fortran_line = std::make_unique<char[]>(10);
  std::memcpy(fortran_line.get(), "EVENTS=678", 10);
  EXPECT_EQ(capture_stdout([&] { quorixcommands_(fortran_line.get(), 9); }),
            " Set EVENTS        to  67\n");
  EXPECT_EQ(EVENTCONTROL.EVENTS, 67);
}

void write_file(const char* name, const std::string& content) {
  FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

TEST(QuorixReadCmd, CommentsLongRecordsAndLaterAssignments) {
  EVENTCONTROL = {};
  // clang-format off
  write_file("quorix.cmd",
             "ENERGY=91.187 / comment\n"
             "/ THETAMIN=1\n"
             "THETAMIN=0.5\n"
             // a "/" beyond column 100 still makes the record a comment
             "THETAMAX=1" + std::string(100, ' ') + "/\n"
             // a record is cut at 128 characters, so this "/" is never seen
             "IRCUT=2" + std::string(121, ' ') + "   /\n"
             "\n"
             "EVENTS=1;RUNNUMBER=2\n"
             "events=3\n");
  // clang-format on
  int32_t ok = -1;
  const std::string out = capture_stdout([&] { quorix_read_cmd(&ok); });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(out,
            " Set THETAMIN      to   .5\n"
            " Set IRCUT         to   2.\n"
            " Set EVENTS        to  1\n"
            " Set EVENTS        to  3\n");
  EXPECT_EQ(EVENTCONTROL.ENERGY, 0);
  EXPECT_EQ(EVENTCONTROL.THETAMIN, 0.5);
  EXPECT_EQ(EVENTCONTROL.THETAMAX, 0);
  EXPECT_EQ(EVENTCONTROL.IRCUT, 2);
  EXPECT_EQ(EVENTCONTROL.EVENTS, 3);
  EXPECT_EQ(EVENTCONTROL.RUNNUMBER, 0);
}

TEST(QuorixReadCmd, LastRecordWithoutEndOfLine) {
  EVENTCONTROL = {};
  write_file("quorix.cmd", "EVENTS=1\nEVENTSTOPRINT=2");
  int32_t ok = -1;
  EXPECT_EQ(capture_stdout([&] { quorix_read_cmd(&ok); }),
            " Set EVENTS        to  1\n Set EVENTSTOPRINT to  2\n");
  EXPECT_EQ(ok, 1);
  write_file("quorix.cmd", "");
  EXPECT_EQ(capture_stdout([&] { quorix_read_cmd(&ok); }), "");
  EXPECT_EQ(ok, 1);
}

TEST(QuorixReadCmd, MissingFile) {
  std::remove("quorix.cmd");
  int32_t ok = -1;
  EXPECT_EQ(capture_stdout([&] { quorix_read_cmd(&ok); }),
            " +++ quorix_read_cmd: could not open quorix.cmd ! ++\n");
  EXPECT_EQ(ok, 0);
}

// What any record may leave behind: at most one changed field, integers
// anything, reals finite 32-bit values.
void expect_valid_step(const quorix_eventcontrol& before, const std::string& record) {
  const quorix_eventcontrol& now = EVENTCONTROL;
  const double reals_before[] = {before.ENERGY, before.THETAMIN, before.THETAMAX, before.IRCUT};
  const double reals_now[] = {now.ENERGY, now.THETAMIN, now.THETAMAX, now.IRCUT};
  int changed = (before.RUNNUMBER != now.RUNNUMBER) + (before.EVENTS != now.EVENTS) +
                (before.EVENTSTOPRINT != now.EVENTSTOPRINT);
  for (int k = 0; k < 4; ++k) {
    if (reals_now[k] == reals_before[k]) continue;
    ++changed;
    const double v = reals_now[k];
    EXPECT_TRUE(std::isfinite(v) && static_cast<double>(static_cast<float>(v)) == v)
        << "real field " << k << " = " << v;
  }
  EXPECT_LE(changed, 1) << "record of " << record.size() << " bytes";
}

// Random records: raw bytes (NUL, non-ASCII, ";", "=", "/"), lengths up to
// and beyond 128, and keywords with random case, blanks and values.
std::string random_record(std::mt19937& rng) {
  static const char* const names[] = {"RUNNUMBER", "EVENTS",   "EVENTSTOPRINT", "ENERGY",
                                      "THETAMIN",  "THETAMAX", "IRCUT",         "FOO"};
  static const char* const values[] = {"1",   "-3.7",        "91.187",      "1e39",     "1e-50",
                                       "",    "abc",         "12345678901", "+",        ".",
                                       "3e9", "-2147483648", "1.2.3",       "\x80\xff", "1;2"};
  std::uniform_int_distribution<int> choice(0, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 200);
  std::string record;
  if (choice(rng) == 0) {
    const int n = length(rng);
    for (int i = 0; i < n; ++i) record.push_back(static_cast<char>(byte(rng)));
    return record;
  }
  const int statements = 1 + choice(rng);
  for (int s = 0; s < statements; ++s) {
    std::string name = names[std::uniform_int_distribution<int>(0, 7)(rng)];
    for (char& c : name)
      if (choice(rng) == 0) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    record += std::string(static_cast<size_t>(choice(rng)), ' ') + name;
    if (choice(rng) != 0) record += "=";
    record += values[std::uniform_int_distribution<int>(0, 14)(rng)];
    if (choice(rng) == 0) record.push_back(static_cast<char>(byte(rng)));
    record += ";";
  }
  return record;
}

TEST(QuorixCommands, RandomRecordsAreSafe) {
  std::mt19937 rng(20261220);
  capture_stdout([&] {
    for (int trial = 0; trial < 20000; ++trial) {
      const std::string record = random_record(rng);
      const quorix_eventcontrol before = EVENTCONTROL;
      if (trial % 3 == 0) {
        quorix::quorixcommands(record);
      } else if (trial % 3 == 1) {
        // The Fortran name with an exact-size copy: nothing past its length.
        auto copy = std::make_unique<char[]>(record.size() + 1);
        std::memcpy(copy.get(), record.data(), record.size());
        quorixcommands_(copy.get(), record.size());
      } else {
        quorixcommands(record.c_str());
      }
      expect_valid_step(before, record);
    }
  });
}

TEST(QuorixReadCmd, RandomFilesAreReadToTheirEnd) {
  std::mt19937 rng(74);
  for (int file = 0; file < 20; ++file) {
    std::string content;
    const int records = std::uniform_int_distribution<int>(0, 40)(rng);
    for (int r = 0; r < records; ++r) content += random_record(rng) + "\n";
    write_file("quorix.cmd", content);
    int32_t ok = -1;
    capture_stdout([&] { quorix_read_cmd(&ok); });
    EXPECT_EQ(ok, 1);
    const double reals[] = {EVENTCONTROL.ENERGY, EVENTCONTROL.THETAMIN, EVENTCONTROL.THETAMAX,
                            EVENTCONTROL.IRCUT};
    for (double v : reals)
      EXPECT_TRUE(std::isfinite(v) && static_cast<double>(static_cast<float>(v)) == v);
  }
}

}  // namespace
