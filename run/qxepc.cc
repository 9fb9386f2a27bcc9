// The final state of MOMSET as the standard HEPEVT record (status 1, codes
// 11, -11, 22, no vertices, masses or links), and diagnostic prints of the
// event and of pairs of four-vectors (Minkowski products).
#include "io/io.h"
#include "random/random.h"
#include "run/run.h"

namespace quorix {
namespace {

constexpr int32_t output_unit = 6;
constexpr int32_t max_photons = 100;  // rows of PHO

constexpr int32_t final_state = 1;  // ISTHEP
constexpr int32_t electron = 11;
constexpr int32_t positron = -11;
constexpr int32_t photon = 22;

constexpr const char* dump_title = "=====================DUMPS====================";
constexpr const char* vector_line = "(1X,A3,1X,5F18.13)";
constexpr const char* pair_line = "(1X,A8,5(1X,F20.10))";

// Entry i (1-based) of HEPEVT with momentum p (px, py, pz, E).
void set_entry(int32_t i, int32_t id, const double* p) {
  const int32_t e = i - 1;
  HEPEVT.ISTHEP[e] = final_state;
  HEPEVT.IDHEP[e] = id;
  HEPEVT.JMOHEP[e][0] = 0;
  HEPEVT.JMOHEP[e][1] = 0;
  HEPEVT.JDAHEP[e][0] = 0;
  HEPEVT.JDAHEP[e][1] = 0;
  for (int k = 0; k < 4; ++k) {
    HEPEVT.PHEP[e][k] = p[k];
    HEPEVT.VHEP[e][k] = 0.0;
  }
}

void vector(int32_t unit, const char* label, const double* p) {
  io::write(unit, vector_line, label, std::span<const double>(p, 4));
}

}  // namespace

int32_t momset_photons() {
  const int32_t n = MOMSET.NPHO;
  if (n >= 0 && n <= max_photons) return n;
  // PHO has 100 rows: a count beyond them would read outside MOMSET.
  io::write_list(output_unit, "+++ MOMSET: NPHO outside 0..100:", n);
  return n < 0 ? 0 : max_photons;
}

void qxepc() {
  // Wraps like the 32-bit counter it is instead of overflowing.
  HEPEVT.NEVHEP = static_cast<int32_t>(static_cast<uint32_t>(HEPEVT.NEVHEP) + 1u);
  const int32_t nphoton = momset_photons();
  HEPEVT.NHEP = nphoton + 2;
  set_entry(1, electron, MOMSET.P2);
  set_entry(2, positron, MOMSET.Q2);
  for (int32_t i = 1; i <= nphoton; ++i) {
    double p[4];
    photon_row(MOMSET.PHO, i, p);
    set_entry(i + 2, photon, p);
  }
}

void dump_event(int32_t unit, bool with_beams) {
  io::write_list(unit, dump_title);
  if (with_beams) {
    vector(unit, " P1", MOMSET.P1);
    vector(unit, " Q1", MOMSET.Q1);
  }
  vector(unit, " P2", MOMSET.P2);
  vector(unit, " Q2", MOMSET.Q2);
  double sum[4];
  add_vectors(MOMSET.P2, MOMSET.Q2, sum);
  const int32_t nphoton = momset_photons();
  for (int32_t i = 1; i <= nphoton; ++i) {
    double p[4];
    photon_row(MOMSET.PHO, i, p);
    vector(unit, "PHO", p);
    add_vectors(sum, p, sum);
  }
  vector(unit, "SUM", sum);
}

void dumps(int32_t unit) { dump_event(unit, false); }

void dumpr(int32_t unit, std::string_view word, const double* p, const double* q) {
  double s[4];
  add_vectors(p, q, s);
  io::write(unit, pair_line, word, 2.0 * minkowski(p, q), minkowski(s, s));
}

}  // namespace quorix
