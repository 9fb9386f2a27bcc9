// The summary's JSON: every key in its order and type, numbers that read
// back to the same bits, the run record kept as it is, and the reader's
// refusals of bad text, each one line naming the key or the byte.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tools/summary.h"

namespace {

using nlohmann::ordered_json;
using quorix::tools::model_result;
using quorix::tools::parse_summary;
using quorix::tools::print_selections;
using quorix::tools::run_summary;
using quorix::tools::selection_result;
using quorix::tools::summary_json;

// Builds the summary that the tests below start from. Neighbouring fields hold different numbers
// (900 events of 1000 attempts, 800 in the selection), so two fields swapped by the writer or the
// reader show up. The texts expected further down repeat these values digit for digit, and the
// attempts must stay at or above the events, because the reader refuses fewer.
run_summary sample() {
  run_summary s;
  s.version = "0.1.0";
  s.generator = "QUORX4";
  s.key_opt = 3111;
  s.key_rad = 1021;
  s.energy = 91.18699645996094;
  s.theta_min = 0.024000000208616257;
  s.theta_max = 0.057999998331069946;
  s.ir_cut = 0.0010000000474974513;
  s.weighted = true;
  s.seeds = {7};
  s.events = 900;
  s.attempts = 1000;
  s.cross_section_nb = 165.1;
  s.error_nb = 0.75;
  s.sum_weights = 899.5;
  s.sum_squared_weights = 1020.25;
  s.histograms = "j.hist";
  s.generation_theta_min = 0.0168;
  s.generation_theta_max = 0.116;
  selection_result calo;
  calo.kind = "calo";
  calo.theta_min = 0.024;
  calo.theta_max = 0.058;
  calo.asymmetric = true;
  calo.narrow_min = 0.03;
  calo.narrow_max = 0.05;
  calo.cone = 0.02;
  calo.zmin = 0.5;
  calo.events = 800;
  calo.sum_weights = 790.5;
  calo.sum_squared_weights = 850.125;
  calo.cross_section_nb = 140.5;
  calo.error_nb = 0.8;
  s.selections = {calo};
  s.run = ordered_json::parse(R"({"generator": "QUORX4", "events": 1000, "seed": 7,
                                  "batch": {"task": 3, "tasks": 8},
                                  "output": {"summary": "j.json", "histograms": "j.hist"},
                                  "zmin": [0.5], "note": "caf\u00e9"})");
  return s;
}

// The sums and errors are the same for each model; name, slot, cross-section and difference come
// from the caller. Nothing here derives the difference, so the caller keeps it in step with the
// main cross-section: 140.25 against the calo selection's 140.5 is passed with -0.25.
model_result model(const std::string& name, int32_t slot, double xsec, double difference) {
  model_result m;
  m.model = name;
  m.slot = slot;
  m.sum_weights = 801.25;
  m.sum_squared_weights = 860.5;
  m.sum_squared_differences = 0.375;
  m.cross_section_nb = xsec;
  m.error_nb = 0.8125;
  m.difference_nb = difference;
  m.difference_error_nb = 0.0625;
  return m;
}

// The sample with every field of the newer runs: beams with a crossing
// angle, a theory spread on the calo selection, and a named selection with
// its cuts and a spread of two models.
run_summary full_sample() {
  // Starting from sample() and only adding to it is what lets a later test take the additions away
  // again and compare with the text of the sample.
  run_summary s = sample();
  s.beams = true;
  s.electron_beam = 45.8;
  // The two beam energies add up to the sample's ENERGY, 45.8 + 45.38699645996094 =
  // 91.18699645996094.
  s.positron_beam = 45.38699645996094;
  s.crossing_angle = 0.03;
  s.selections[0].spread = {model("O(alpha^1) exp", 141, 140.25, -0.25)};
  selection_result lumi;
  // The name uses a letter of each case, a digit, an underscore and a hyphen, which are the sorts
  // of characters the reader accepts in a name.
  lumi.name = "lumi_A-1";
  lumi.kind = "calo";
  // For a named selection the cuts are written in place of the theta, cone and zmin members, so
  // those fields of lumi are left unset. The cone's 0.0125 must stay the first appearance of these
  // digits in the whole text: the test of bad members finds it by searching for them.
  lumi.cuts = ordered_json::parse(R"({"frame": "lab", "axes": "beams",
      "electron": {"theta": [0.03, 0.06], "phi": [-0.7853981633974483, 0.7853981633974483]},
      "positron": {"theta": [0.024, 0.066]}, "cone": 0.0125, "zmin": 0.5, "rings": [1, 2, 3]})");
  lumi.events = 700;
  lumi.sum_weights = 690.5;
  lumi.sum_squared_weights = 742.75;
  lumi.cross_section_nb = 120.5;
  lumi.error_nb = 0.7;
  lumi.spread = {model("O(alpha^1) exp", 141, 120.25, -0.25),
                 model("O(alpha^2) exp", 142, 120.75, 0.25)};
  // The named selection comes second, so paths beginning "selections.1" in the expected messages
  // mean this one and "selections.0" the plain calo selection.
  s.selections.push_back(lumi);
  return s;
}

// Every key in the order it is written, with the JSON type of its value.
TEST(Summary, KeysKeepTheirOrderAndTypes) {
  const ordered_json d = ordered_json::parse(summary_json(sample()));
  using t = ordered_json::value_t;
  // The table is in the order of writing and is compared by position, so a new key in the summary
  // needs its row at the same place here.
  const std::vector<std::pair<std::string, t>> top = {{"program", t::string},
                                                      {"version", t::string},
                                                      {"generator", t::string},
                                                      {"KeyOpt", t::number_integer},
                                                      {"KeyRad", t::number_integer},
                                                      {"settings", t::object},
                                                      {"weighted", t::boolean},
                                                      {"seed", t::number_integer},
                                                      {"events", t::number_integer},
                                                      {"attempts", t::number_integer},
                                                      {"cross_section_nb", t::number_float},
                                                      {"error_nb", t::number_float},
                                                      {"sum_weights", t::number_float},
                                                      {"sum_squared_weights", t::number_float},
                                                      {"histograms", t::string},
                                                      {"generation", t::object},
                                                      {"selections", t::array},
                                                      {"complete", t::boolean},
                                                      {"run", t::object}};
  // This has to stop the test when it fails: the loop below indexes the table by the number of
  // keys seen and would run past its end if the summary had more keys than rows.
  ASSERT_EQ(d.size(), top.size());
  size_t i = 0;
  for (const auto& [key, value] : d.items()) {
    SCOPED_TRACE(key);
    EXPECT_EQ(key, top[i].first);
    // nlohmann keeps a non-negative integer as unsigned when it parses it.
    const t type = value.type() == t::number_unsigned ? t::number_integer : value.type();
    EXPECT_EQ(type, top[i].second);
    ++i;
  }
  EXPECT_EQ(d["settings"].dump(),
            R"({"ENERGY":91.18699645996094,"THETAMIN":0.024000000208616257,)"
            R"("THETAMAX":0.057999998331069946,"IRCUT":0.0010000000474974513})");
  // sample() sets the two angles but neither "explicit" nor "covers"; false and true are what a
  // summary gets without being told otherwise.
  EXPECT_EQ(d["generation"].dump(), R"({"theta":[0.0168,0.116],"explicit":false,"covers":true})");
  // An asymmetric selection shows its second, narrower range as "narrow" right after "asymmetric".
  // The compact dump fixes the order of the members and the digits of the numbers at once.
  EXPECT_EQ(d["selections"][0].dump(),
            R"({"kind":"calo","theta":[0.024,0.058],"asymmetric":true,"narrow":[0.03,0.05],)"
            R"("cone":0.02,"zmin":0.5,"events":800,"sum_weights":790.5,)"
            R"("sum_squared_weights":850.125,"xsec_nb":140.5,"error_nb":0.8})");
  // The run record as it was given, member order included.
  EXPECT_EQ(d["run"], sample().run);
  EXPECT_EQ(d["run"].dump(), sample().run.dump());

  // A merge writes "jobs" and "seeds" where a job writes "seed"; a run
  // without a record and without selections ends with "histograms": null
  // and "complete".
  run_summary merged = sample();
  // The number of seeds decides the form: one seed gives "seed", and these three give "jobs": 3
  // with the list.
  merged.seeds = {7, 8, 9};
  merged.histograms.clear();
  merged.selections.clear();
  merged.run = nullptr;
  const std::string text = summary_json(merged);
  const ordered_json m = ordered_json::parse(text);
  EXPECT_EQ(m["jobs"], 3);
  EXPECT_EQ(m["seeds"].dump(), "[7,8,9]");
  EXPECT_FALSE(m.contains("seed"));
  // The generated range is still set in this summary, yet the expected ending has no "generation"
  // between "histograms" and "complete": without selections that member is left out too. The check
  // is on the raw text, so it also fixes the two-space indent and the final newline.
  EXPECT_TRUE(text.ends_with("  \"histograms\": null,\n  \"complete\": true\n}\n")) << text;
}

// A named selection is its name, kind and cuts as given, then the sums; a
// spread follows the error of any selection; beams follow the settings.
// Without them the keys are those of the kinds alone.
TEST(Summary, NamedSelectionsSpreadAndBeamsAreWrittenInPlace) {
  const ordered_json d = ordered_json::parse(summary_json(full_sample()));
  std::vector<std::string> keys;
  for (const auto& [key, value] : d.items()) keys.push_back(key);
  // Guards the two look-ups by position below, which need at least seven keys.
  ASSERT_GE(keys.size(), 7u);
  EXPECT_EQ(keys[5], "settings");
  EXPECT_EQ(keys[6], "beams");
  EXPECT_EQ(d["beams"].dump(),
            R"({"electron_gev":45.8,"positron_gev":45.38699645996094,"crossing_rad":0.03})");
  // The spread's first entry is a string of its own, joined with + further down; it holds the
  // values of model() with the lumi selection's 120.25 and -0.25.
  const std::string spread_one =
      R"({"model":"O(alpha^1) exp","slot":141,"sum_weights":801.25,"sum_squared_weights":860.5,)"
      R"("sum_squared_differences":0.375,"xsec_nb":120.25,"error_nb":0.8125,)"
      R"("difference_nb":-0.25,"difference_error_nb":0.0625})";
  EXPECT_EQ(d["selections"][1].dump(),
            R"({"name":"lumi_A-1","kind":"calo","cuts":{"frame":"lab","axes":"beams",)"
            R"("electron":{"theta":[0.03,0.06],"phi":[-0.7853981633974483,0.7853981633974483]},)"
            R"("positron":{"theta":[0.024,0.066]},"cone":0.0125,"zmin":0.5,"rings":[1,2,3]},)"
            R"("events":700,"sum_weights":690.5,"sum_squared_weights":742.75,"xsec_nb":120.5,)"
            R"("error_nb":0.7,"spread":[)" +
                spread_one +
                R"(,{"model":"O(alpha^2) exp","slot":142,"sum_weights":801.25,)"
                R"("sum_squared_weights":860.5,"sum_squared_differences":0.375,"xsec_nb":120.75,)"
                R"("error_nb":0.8125,"difference_nb":0.25,"difference_error_nb":0.0625}]})");
  // The same text as for the plain sample up to "error_nb", then the spread: adding models must
  // not move or change the members before it.
  EXPECT_EQ(d["selections"][0].dump(),
            R"({"kind":"calo","theta":[0.024,0.058],"asymmetric":true,"narrow":[0.03,0.05],)"
            R"("cone":0.02,"zmin":0.5,"events":800,"sum_weights":790.5,)"
            R"("sum_squared_weights":850.125,"xsec_nb":140.5,"error_nb":0.8,"spread":[{"model":)"
            R"("O(alpha^1) exp","slot":141,"sum_weights":801.25,"sum_squared_weights":860.5,)"
            R"("sum_squared_differences":0.375,"xsec_nb":140.25,"error_nb":0.8125,)"
            R"("difference_nb":-0.25,"difference_error_nb":0.0625}]})");

  // Taking the new fields away gives the text of the sample, byte for byte.
  run_summary plain = full_sample();
  // Clearing the flag is enough. The beam energies and the crossing angle keep their values in the
  // struct, and the equal texts show that the writer goes by the flag and not by the numbers.
  plain.beams = false;
  plain.selections.pop_back();
  plain.selections[0].spread.clear();
  EXPECT_EQ(summary_json(plain), summary_json(sample()));
}

// The whole summary through text and back is the same summary, and so the
// same text.
TEST(Summary, RoundTripIsExact) {
  const run_summary s = sample();
  run_summary back;
  std::string why;
  ASSERT_TRUE(parse_summary(summary_json(s), back, why)) << why;
  // Comparing the two texts covers all that the writer puts out in one step; the single fields
  // checked after it show that the values also landed in the right members and were not merely
  // carried through.
  EXPECT_EQ(summary_json(back), summary_json(s));
  EXPECT_EQ(back.run, s.run);
  EXPECT_EQ(back.seeds, s.seeds);
  EXPECT_EQ(back.histograms, "j.hist");
  ASSERT_EQ(back.selections.size(), 1u);
  EXPECT_EQ(back.selections[0].narrow_max, 0.05);
  EXPECT_EQ(back.selections[0].events, 800);

  // An old summary without the record reads with none.
  ordered_json old = ordered_json::parse(summary_json(s));
  // The summary is dumped without an indent here, so this also shows that the reader does not
  // depend on the writer's layout.
  old.erase("run");
  ASSERT_TRUE(parse_summary(old.dump(), back, why)) << why;
  // back still held the record of the first parse. Finding it null shows that a successful parse
  // replaces the caller's summary as a whole and leaves nothing over from before.
  EXPECT_TRUE(back.run.is_null());
}

// Every new field through text and back: the same text, the same bits; a
// name of 64 characters is a name.
TEST(Summary, RoundTripKeepsNamesCutsSpreadAndBeams) {
  run_summary s = full_sample();
  // 60 letters and the four characters of "_9-Z" make 64, the longest name accepted; the test of
  // bad members has 65 refused.
  s.selections[1].name = std::string(60, 'x') + "_9-Z";
  ASSERT_EQ(s.selections[1].name.size(), 64u);
  const std::string text = summary_json(s);
  run_summary back;
  std::string why;
  ASSERT_TRUE(parse_summary(text, back, why)) << why;
  EXPECT_EQ(summary_json(back), text);
  EXPECT_TRUE(back.beams);
  EXPECT_EQ(back.electron_beam, 45.8);
  EXPECT_EQ(back.positron_beam, 45.38699645996094);
  EXPECT_EQ(back.crossing_angle, 0.03);
  ASSERT_EQ(back.selections.size(), 2u);
  const selection_result& lumi = back.selections[1];
  EXPECT_EQ(lumi.name, s.selections[1].name);
  EXPECT_EQ(lumi.kind, "calo");
  // Compared as text, so the order of the members inside the cuts counts as well as their values.
  EXPECT_EQ(lumi.cuts.dump(), s.selections[1].cuts.dump());
  ASSERT_EQ(lumi.spread.size(), 2u);
  EXPECT_EQ(lumi.spread[1].model, "O(alpha^2) exp");
  EXPECT_EQ(lumi.spread[1].slot, 142);
  // An empty name and null cuts are how a selection without a name comes back, so the reader must
  // not fill in either one for it.
  EXPECT_TRUE(back.selections[0].name.empty());
  EXPECT_TRUE(back.selections[0].cuts.is_null());
  ASSERT_EQ(back.selections[0].spread.size(), 1u);

  // Awkward doubles in the spread and the beams come back bit for bit
  // (sums of squares, errors and energies as magnitudes).
  const double awkward[] = {0.1,    1.0 / 3, 1e308,   std::numeric_limits<double>::denorm_min(),
                            5e-310, 1e23,    8.41e21, 0.024000000208616257};
  for (const double x : awkward) {
    SCOPED_TRACE(x);
    run_summary t = full_sample();
    // The beam energies must be above 0, which is why this list, unlike the one in the next test,
    // has no zero and no negative number.
    t.electron_beam = t.positron_beam = x;
    // The crossing angle must lie in [0, 0.5). Values such as 0.1 and 1/3 are used as they are;
    // 1e308, 1e23 and 8.41e21 are replaced by 0.49999999999999994, the largest double below 0.5,
    // which tests the upper edge from inside.
    t.crossing_angle = x < 0.5 ? x : 0.49999999999999994;
    model_result& m = t.selections[1].spread[0];
    // These three may have either sign, so they take -x, while the sums of squares and the errors
    // on the next line take x because the reader refuses negative ones. The opposite signs also
    // expose a mix-up between the two groups.
    m.sum_weights = m.cross_section_nb = m.difference_nb = -x;
    m.sum_squared_weights = m.sum_squared_differences = m.error_nb = m.difference_error_nb = x;
    ASSERT_TRUE(parse_summary(summary_json(t), back, why)) << why;
    const model_result& b = back.selections[1].spread[0];
    for (const auto& [got, want] :
         std::vector<std::pair<double, double>>{{back.electron_beam, x},
                                                {back.positron_beam, x},
                                                {back.crossing_angle, t.crossing_angle},
                                                {b.sum_weights, -x},
                                                {b.cross_section_nb, -x},
                                                {b.difference_nb, -x},
                                                {b.sum_squared_weights, x},
                                                {b.sum_squared_differences, x},
                                                {b.error_nb, x},
                                                {b.difference_error_nb, x}})
      EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want));
  }
}

// Awkward doubles in every real field come back bit for bit; counts up to
// the largest int64 come back exactly, 2^53 + 1 included.
TEST(Summary, NumbersReadBackToTheSameBits) {
  // Zero stands here with both signs, and one value is negative: the fields filled below are read
  // without a check of their sign.
  const double awkward[] = {
      0.1,
      1.0 / 3,
      -0.0,
      0.0,
      1e308,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::denorm_min(),  // 4.9e-324
      2.2250738585072009e-308,                    // the largest denormal
      std::numeric_limits<double>::min(),         // the smallest normal
      5e-310,
      9007199254740993.0,  // 2^53 + 1 rounds to 2^53
      1e23,                // between two doubles in decimal
      8.41e21,
      0.024000000208616257,  // a float widened
      -123456.78901234567,
      std::nextafter(1.0, 2.0),
  };
  for (const double x : awkward) {
    SCOPED_TRACE(x);
    run_summary s = sample();
    // Giving all fields the same number makes each range empty, from x to x, and the reader
    // accepts that; it does not compare a lower angle with its upper one.
    s.energy = s.theta_min = s.theta_max = s.ir_cut = x;
    s.cross_section_nb = s.error_nb = s.sum_weights = s.sum_squared_weights = x;
    // The generated range is written out, so it is read and not derived. Without it the reader
    // would double THETAMAX, and for the largest double that is no longer finite and would be
    // refused.
    s.generation_theta_min = s.generation_theta_max = x;
    selection_result& r = s.selections[0];
    r.theta_min = r.theta_max = r.narrow_min = r.narrow_max = r.cone = r.zmin = x;
    r.sum_weights = r.sum_squared_weights = r.cross_section_nb = r.error_nb = x;
    run_summary back;
    std::string why;
    ASSERT_TRUE(parse_summary(summary_json(s), back, why)) << why;
    const selection_result& b = back.selections[0];
    // The bits are compared because == takes -0.0 and 0.0 for equal, and a lost minus sign would
    // then pass. A real field added to the summary has to be set above and listed here to be
    // covered.
    for (const double y : {back.energy,
                           back.theta_min,
                           back.theta_max,
                           back.ir_cut,
                           back.cross_section_nb,
                           back.error_nb,
                           back.sum_weights,
                           back.sum_squared_weights,
                           back.generation_theta_min,
                           back.generation_theta_max,
                           b.theta_min,
                           b.theta_max,
                           b.narrow_min,
                           b.narrow_max,
                           b.cone,
                           b.zmin,
                           b.sum_weights,
                           b.sum_squared_weights,
                           b.cross_section_nb,
                           b.error_nb})
      EXPECT_EQ(std::bit_cast<uint64_t>(y), std::bit_cast<uint64_t>(x));
  }
  // 2^53 + 1 = 9007199254740993 has no double of its own and would come back as 9007199254740992
  // if a count passed through one on its way. The last value, 9223372036854775807, is the largest
  // the reader accepts; one more is refused in the next test.
  const int64_t counts[] = {0, 1, (int64_t{1} << 53) + 1, std::numeric_limits<int64_t>::max()};
  for (const int64_t n : counts) {
    SCOPED_TRACE(n);
    run_summary s = sample();
    // Events and attempts move together, since a summary with fewer attempts than events is
    // refused.
    s.events = s.attempts = s.selections[0].events = n;
    // Two seeds make the writer use the list, so large numbers are tried in that form. For n = 0
    // both seeds are equal, and the reader accepts the repetition.
    s.seeds = {n, 0};
    run_summary back;
    std::string why;
    ASSERT_TRUE(parse_summary(summary_json(s), back, why)) << why;
    EXPECT_EQ(back.events, n);
    EXPECT_EQ(back.attempts, n);
    EXPECT_EQ(back.selections[0].events, n);
    EXPECT_EQ(back.seeds, (std::vector<int64_t>{n, 0}));
  }
}

// The text of a good summary with one member's value replaced (by its
// key's first appearance).
std::string with(const std::string& key, const std::string& value) {
  // The key has to be one that the sample's text holds, because the result of the search is used
  // as it is. For a key that appears several times, the first place counts: "events" is the
  // summary's own count, "theta" belongs to "generation" and "zmin" to the first selection.
  std::string text = summary_json(sample());
  // The colon and single space are part of the search, so it depends on the indented layout that
  // summary_json writes.
  const std::string name = "\"" + key + "\": ";
  const size_t at = text.find(name) + name.size();
  size_t end = at;
  if (text[at] == '[' || text[at] == '{') {
    // The whole array or object, over its lines.
    for (int depth = 0; end == at || depth > 0; ++end) {
      // The test end == at lets the first bracket in while the depth is still 0, and the loop then
      // stops one past the bracket that closes it. For "[7]" the depth goes 1, 1, 0 and end is at
      // + 3. Brackets inside strings are counted too, so a value replaced this way must not hold
      // any.
      if (text[end] == '[' || text[end] == '{') ++depth;
      if (text[end] == ']' || text[end] == '}') --depth;
    }
  } else {
    // A plain value ends at the comma or, for the last member on its level, at the end of the
    // line. A string with a comma in it would be cut short.
    end = text.find_first_of(",\n", at);
  }
  return text.replace(at, end - at, value);
}

// A text to be refused and the exact message expected for it. A message starting with "not valid
// JSON at byte 0" is the exception: it is a mark that only the beginning of the message is
// compared.
struct bad_text {
  std::string text, why;
};

// Bad text is refused with one line naming the key or the byte; nothing of
// it reaches the caller's summary.
TEST(Summary, BadTextIsOneLineNamingTheKeyOrByte) {
  const std::string good = summary_json(sample());
  // The brackets are balanced, so this is valid JSON and its depth alone gets it refused. The
  // object itself is level 1, so 63 of the brackets reach the limit of 64 and the next one exceeds
  // it.
  const std::string deep =
      "{\"program\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::string repeated = good;
  // The inserted member lands before the summary's own events, so "attempts": 5 comes first and
  // the sample's 1000 is the repetition.
  repeated.insert(repeated.find("\"events\""), "\"attempts\": 5, ");
  std::string without_selection_events = good;
  // The value 800 singles out the selection's count, as the summary has 900 and the run record
  // 1000. The new key has the same length of 8, and the position found in good holds for the copy,
  // which is still unchanged.
  without_selection_events.replace(good.find("\"events\": 800"), 8, "\"eventz\"");
  // The two counts that are too large show different digits on purpose. 9223372036854775808 is
  // 2^63, which still fits an unsigned 64-bit integer and is printed in full; 18446744073709551616
  // is 2^64, which the JSON library can hold only as a double and prints as
  // 1.8446744073709552e+19. Likewise 1e3 is parsed as a double, so it is refused as a count
  // although its value is whole.
  const std::vector<bad_text> cases = {
      {"", "the file is empty"},
      {" \n\t", "the file is empty"},
      {"[1, 2]", "not a JSON object"},
      {"\"quorix\"", "not a JSON object"},
      // Cut after a key's colon: the value is missing.
      {good.substr(0, good.find("\"attempts\": ") + 12),
       "not valid JSON at byte " + std::to_string(good.find("\"attempts\": ") + 13) +
           ": syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
           "literal"},
      // The 64th '[' after the 12 bytes `{"program": ` opens level 65.
      {deep, "nested deeper than 64 levels at byte 76"},
      {with("version", "\"0.\\uZZZZ\""), "not valid JSON at byte 0"},
      {with("sum_weights", "NaN"), "not valid JSON at byte 0"},
      {with("sum_weights", "Infinity"), "not valid JSON at byte 0"},
      {with("sum_weights", "1e999"), "field \"sum_weights\" is not a finite number (1e999)"},
      {with("error_nb", "-1e400"), "field \"error_nb\" is not a finite number (-1e400)"},
      {with("events", "9223372036854775808"),
       "field \"events\" does not fit in 64 bits (9223372036854775808)"},
      {with("events", "18446744073709551616"),
       "field \"events\" does not fit in 64 bits (1.8446744073709552e+19)"},
      {with("attempts", "-3"), "field \"attempts\" is negative (-3)"},
      {with("events", "1e3"), "field \"events\" is not a whole number (1000.0)"},
      {with("KeyRad", "\"1022\""), "field \"KeyRad\" is not a whole number (\"1022\")"},
      {with("attempts", "899"), "field \"attempts\" is 899, fewer than the 900 events"},
      {with("KeyOpt", "2147483648"), "field \"KeyOpt\" is 2147483648, outside 0..2147483647"},
      {with("seed", "-1"), "field \"seed\" is negative (-1)"},
      {with("zmin", "0.5, \"events\": 901"), "field \"selections.0.events\" appears twice"},
      {repeated, "field \"attempts\" appears twice"},
      {with("settings", "{\"ENERGY\": 1, \"THETAMIN\": 1, \"THETAMAX\": 1}"),
       "no field \"settings.IRCUT\""},
      {with("settings", "7"), "field \"settings\" is not an object"},
      {with("generator", "7"), "field \"generator\" is not text"},
      {with("weighted", "1"), "field \"weighted\" is not true or false"},
      {with("histograms", "[]"), "field \"histograms\" is neither text nor null"},
      {with("theta", "[0.1]"), "field \"generation.theta\" is not a pair of numbers"},
      {with("kind", "\"wide\""), "field \"selections.0.kind\" is neither bare nor calo"},
      {without_selection_events, "no field \"selections.0.events\""},
      {with("program", "\"other\""), "not a quorix summary"},
      // Without "generation" the range comes from the settings: 2 THETAMAX.
      {[&] {
         ordered_json d = ordered_json::parse(good);
         d.erase("generation");
         d.erase("selections");
         // 1e308 is finite and passes as a field; twice it, 2e308, is above the largest double of
         // about 1.8e308, so it is the derived range that is refused and the message names
         // "settings" and not THETAMAX.
         d["settings"]["THETAMAX"] = 1e308;
         return d.dump();
       }(),
       "field \"settings\" gives a generated range that is not finite"},
      {with("run", "[1]"), "field \"run\" is not an object"},
      {with("run", "{\"x\": {\"y\": [1, 1e999]}}"),
       "field \"run.x.y.1\" is not a finite number (1e999)"},
  };
  for (const bad_text& c : cases) {
    SCOPED_TRACE(c.why);
    run_summary s = sample();
    // 17 appears as the count in none of the texts, so finding it afterwards shows that the reader
    // wrote nothing into the summary before it refused, even where the bad member comes late in
    // the text.
    s.events = 17;
    std::string why;
    EXPECT_FALSE(parse_summary(c.text, s, why));
    // For these texts the byte and the wording that follows are left open, so only the common
    // beginning is required.
    if (c.why.starts_with("not valid JSON at byte 0"))
      EXPECT_TRUE(why.starts_with("not valid JSON at byte ")) << why;
    else
      EXPECT_EQ(why, c.why);
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_EQ(s.events, 17);
  }
}

// Bad names, cuts, spreads and beams: one line naming the member by its
// path; the caller's summary untouched.
TEST(Summary, BadNamesCutsSpreadAndBeamsAreRefused) {
  using change = void (*)(ordered_json&);
  struct bad_member {
    // A plain function pointer is enough because the edits capture nothing; an edit that needs a
    // local variable would not convert to it.
    change edit;
    std::string why;
  };
  // The named selection, its second model and the beams of the full sample.
  const std::vector<bad_member> cases = {
      {[](ordered_json& d) { d["selections"][1]["name"] = ""; },
       R"(field "selections.1.name" is empty)"},
      {[](ordered_json& d) { d["selections"][1]["name"] = "lumi A"; },
       R"(field "selections.1.name" is "lumi A": a name is letters, digits, _ and - only)"},
      {[](ordered_json& d) { d["selections"][1]["name"] = "lumi.A"; },
       R"(field "selections.1.name" is "lumi.A": a name is letters, digits, _ and - only)"},
      {[](ordered_json& d) { d["selections"][1]["name"] = "caf\u00e9"; },
       R"(field "selections.1.name" is "caf??": a name is letters, digits, _ and - only)"},
      {[](ordered_json& d) { d["selections"][1]["name"] = std::string(65, 'x'); },
       R"(field "selections.1.name" is longer than 64 characters)"},
      {[](ordered_json& d) { d["selections"][1]["name"] = 7; },
       R"(field "selections.1.name" is not text)"},
      {[](ordered_json& d) { d["selections"][1]["kind"] = "wide"; },
       R"(field "selections.1.kind" is neither bare nor calo)"},
      {[](ordered_json& d) { d["selections"][1].erase("cuts"); },
       R"(no field "selections.1.cuts")"},
      {[](ordered_json& d) {
         // A braced list of plain numbers becomes a JSON array, which is the wrong type wanted
         // here.
         d["selections"][1]["cuts"] = {1, 2};
       },
       R"(field "selections.1.cuts" is not an object)"},
      {[](ordered_json& d) { d["selections"][1]["cuts"] = nullptr; },
       R"(field "selections.1.cuts" is not an object)"},
      {[](ordered_json& d) { d["selections"][0]["spread"] = 3; },
       R"(field "selections.0.spread" is not a list)"},
      {[](ordered_json& d) { d["selections"][0]["spread"][0] = "O(alpha^1) exp"; },
       R"(field "selections.0.spread.0" is not an object)"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["model"] = ""; },
       R"(field "selections.1.spread.1.model" is empty)"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1].erase("model"); },
       R"(no field "selections.1.spread.1.model")"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["slot"] = 0; },
       R"(field "selections.1.spread.1.slot" is 0, outside 1..300)"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["slot"] = 301; },
       R"(field "selections.1.spread.1.slot" is 301, outside 1..300)"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["slot"] = -1; },
       R"(field "selections.1.spread.1.slot" is negative (-1))"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["slot"] = 1.5; },
       R"(field "selections.1.spread.1.slot" is not a whole number (1.5))"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["sum_squared_differences"] = -1; },
       R"(field "selections.1.spread.1.sum_squared_differences" is negative (-1))"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["sum_squared_weights"] = -0.5; },
       R"(field "selections.1.spread.1.sum_squared_weights" is negative (-0.5))"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["error_nb"] = -1e-300; },
       R"(field "selections.1.spread.1.error_nb" is negative (-1e-300))"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["difference_error_nb"] = -2; },
       R"(field "selections.1.spread.1.difference_error_nb" is negative (-2))"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1].erase("difference_nb"); },
       R"(no field "selections.1.spread.1.difference_nb")"},
      {[](ordered_json& d) { d["selections"][1]["spread"][1]["xsec_nb"] = "120"; },
       R"(field "selections.1.spread.1.xsec_nb" is not a number)"},
      {[](ordered_json& d) {
         d["beams"] = {45.8, 45.8, 0.03};
       },
       R"(field "beams" is not an object)"},
      {[](ordered_json& d) { d["beams"]["electron_gev"] = 0; },
       R"(field "beams.electron_gev" is 0, not above 0)"},
      {[](ordered_json& d) { d["beams"]["positron_gev"] = -45.8; },
       R"(field "beams.positron_gev" is -45.8, not above 0)"},
      {[](ordered_json& d) { d["beams"]["positron_gev"] = "45.8"; },
       R"(field "beams.positron_gev" is not a number)"},
      {[](ordered_json& d) { d["beams"]["crossing_rad"] = -0.001; },
       R"(field "beams.crossing_rad" is -0.001, outside [0, 0.5))"},
      {[](ordered_json& d) { d["beams"]["crossing_rad"] = 0.5; },
       R"(field "beams.crossing_rad" is 0.5, outside [0, 0.5))"},
      {[](ordered_json& d) { d["beams"].erase("crossing_rad"); },
       R"(no field "beams.crossing_rad")"},
  };
  const ordered_json good = ordered_json::parse(summary_json(full_sample()));
  for (const bad_member& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case edits a copy of its own, so that one case's damage does not reach the next.
    ordered_json d = good;
    c.edit(d);
    run_summary s = sample();
    s.events = 17;
    std::string why;
    EXPECT_FALSE(parse_summary(d.dump(2), s, why));
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(s.events, 17);
  }
  // A number inside the cuts that is not finite, as text only can hold it.
  std::string text = summary_json(full_sample());
  // The edit is made on the text because a parsed document cannot carry it: the JSON library
  // refuses 1e999 when parsing and writes an infinity as null. The 6 is the length of "0.0125",
  // the cone inside the named selection's cuts.
  text.replace(text.find("0.0125"), 6, "1e999");
  run_summary s;
  std::string why;
  EXPECT_FALSE(parse_summary(text, s, why));
  EXPECT_EQ(why, R"(field "selections.1.cuts.cone" is not a finite number (1e999))");
}

// The terminal block: a named selection's row carries its name and kind
// over the columns of the angles; the rows of the kinds are as they were;
// the spread follows, each model against the main weight.
TEST(Summary, TerminalBlockShowsNamesAndTheSpread) {
  run_summary s = full_sample();
  // The cross-section stays at 120.75, so the new difference no longer equals 120.75 - 120.5. The
  // row shows the stored 0.0241, and its relative value is that over the main cross-section:
  // 0.0241 / 120.5 = 2.000e-04.
  s.selections[1].spread[1].difference_nb = 0.0241;
  s.selections[1].spread[1].difference_error_nb = 0.0123;
  // This selection has neither a cone nor a spread. Its row shows "-" for the cone and the same
  // angles on both sides, and it has no entry in the second block.
  selection_result bare;
  bare.kind = "bare";
  bare.theta_min = 0.03;
  bare.theta_max = 0.05;
  bare.zmin = 0.25;
  bare.events = 650;
  bare.cross_section_nb = 100.125;
  bare.error_nb = 0.5;
  s.selections.push_back(bare);
  const std::string out = quorix::testing::capture_stdout([&] { print_selections(s); });
  // In the calo row the narrow range stands on the e- side and the wide one on the e+ side. The
  // whole block is compared as one string, so a changed column width, a lost trailing unit or a
  // missing plus sign before a positive difference fails the test.
  const std::string expected =
      "\n QUORIX selections (the cross-section above is that of the generated range)\n"
      "   generated range   0.0168:0.116 rad, chosen around the selections with margin\n"
      "   kind  e- side (rad)       e+ side (rad)       cone (rad)  z >     events       "
      "cross-section in the selection (nb)\n"
      "   calo  0.03:0.05           0.024:0.058         0.02        0.5     800          "
      "140.5 +- 0.8\n"
      "   lumi_A-1 (calo)                                                   700          "
      "120.5 +- 0.7\n"
      "   bare  0.03:0.05           0.03:0.05           -           0.25    650          "
      "100.125 +- 0.5\n"
      "\n QUORIX theory spread (alternative model weights on the same events)\n"
      "     model                  slot  cross-section (nb)             difference to main (nb)    "
      "  "
      "relative\n"
      "   calo theta 0.024:0.058 narrow 0.03:0.05 cone 0.02 zmin 0.5\n"
      "     main                      -  140.5 +- 0.8                   -                          "
      "  -\n"
      "     O(alpha^1) exp          141  140.25 +- 0.8125               -0.25 +- 0.0625            "
      "  "
      "-1.779e-03\n"
      "   lumi_A-1 (calo)\n"
      "     main                      -  120.5 +- 0.7                   -                          "
      "  -\n"
      "     O(alpha^1) exp          141  120.25 +- 0.8125               -0.25 +- 0.0625            "
      "  "
      "-2.075e-03\n"
      "     O(alpha^2) exp          142  120.75 +- 0.8125               +0.0241 +- 0.0123          "
      "  "
      "+2.000e-04\n";
  EXPECT_EQ(out, expected);
}

}  // namespace
