// HepMC3 ASCII event files of the quorix program.  Each event of MOMSET is
// one event record: beams e- (P1) and e+ (Q1), status 4, into one vertex;
// outgoing e- (P2), e+ (Q2) and every photon, status 1, out of that vertex.
// HepMC3's WriterAscii writes the file header and the run information; the
// event records are written here straight from MOMSET in its Asciiv3 layout
// (as WriterAscii writes a GenEvent built from them), each number as the
// shortest text that reads back to the same double (write_shortest: the
// characters of std::to_chars in fewer instructions) and the cross-section
// with nine digits (write_scientific8, likewise), because
// building the event objects and WriterAscii's printf("%.16e") cost more
// than generating the event.  The generating thread only copies the event's
// numbers (an event_record and its momenta) into a buffer of records; the
// writer thread makes the text from them and hands it to the event sink,
// so the text, the system calls and the compression run beside the
// generator, and the bytes are those the event would have in any thread.
#include "tools/hepmc_output.h"

#include <HepMC3/Attribute.h>
#include <HepMC3/GenRunInfo.h>
#include <HepMC3/WriterAscii.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string_view>

#include "records/records.h"
#include "run/run.h"
#include "tools/shortest_number.h"

namespace quorix::tools {
namespace {

constexpr int electron = 11;
constexpr int positron = -11;
constexpr int photon = 22;
constexpr int beam_status = 4;
constexpr int final_status = 1;

// The closing line of an Asciiv3 listing.
constexpr std::string_view listing_end = "HepMC::Asciiv3-END_EVENT_LISTING\n\n";

// The one event weight: WTMAIN of the generator, 1 for unweighted events.
const char* const weight_name = "WTMAIN";

// pb per nb.
constexpr double pb_per_nb = 1000.0;

// The event text is built in one buffer of the largest event's size, at a
// moving end pointer; each number is written in place.
void put(char*& end, char c) { *end++ = c; }
void put(char*& end, std::string_view text) {
  std::memcpy(end, text.data(), text.size());
  end += text.size();
}
// A blank, then the shortest text that reads back to the same double.
void put_number(char*& end, double value) {
  *end++ = ' ';
  end = write_shortest(end, value);
}
// A blank, then the number as printf("%.8e") writes it (correctly rounded,
// the characters of to_chars with precision 8).
void put_fixed8(char*& end, double value) {
  *end++ = ' ';
  end = write_scientific8(end, value);
}
// A number that repeats from event to event (the beams' momenta, which
// take a few values differing by rounding, masses, unit weights): the texts
// of the last values are kept with their bits, in 16 places chosen by a
// hash of the bits, and copied while the bits are found there.
struct kept_number {
  struct place {
    uint64_t bits = 0;
    bool known = false;
    uint8_t size = 0;
    char text[32];
  } places[16];
};
void put_number(char*& end, double value, kept_number& kept) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  kept_number::place& place = kept.places[(bits * 0x9e3779b97f4a7c15) >> 60];
  if (!place.known || place.bits != bits) {
    place.size = static_cast<uint8_t>(write_shortest(place.text, value) - place.text);
    place.bits = bits;
    place.known = true;
  }
  *end++ = ' ';
  // The longest text at once: the characters after it are written over.
  std::memcpy(end, place.text, shortest_number_size);
  end += place.size;
}
// The kept numbers: both beams' four components, the two masses, the weight.
kept_number beam_numbers[2][4];
kept_number electron_mass_number, photon_mass_number, weight_number;

// "00" "01" ... "99": a number below 100 in two characters at once.
struct digit_pairs {
  char text[200];
  constexpr digit_pairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr digit_pairs pairs;

// A blank, then the integer.  The particle lines' ids, parents, codes and
// statuses are below 100 in magnitude: those are written from the table,
// larger ones by to_chars.
void put_number(char*& end, long long value) {
  *end++ = ' ';
  if (value > -100 && value < 100) {
    if (value < 0) {
      *end++ = '-';
      value = -value;
    }
    if (value < 10) {
      *end++ = static_cast<char>('0' + value);
    } else {
      std::memcpy(end, pairs.text + 2 * value, 2);
      end += 2;
    }
    return;
  }
  end = std::to_chars(end, end + 24, value).ptr;
}

// Fixed words of a particle line, " <parent> <PDG code>" or " <status>\n",
// copied eight characters at once.
struct line_words {
  char text[8] = {};
  uint8_t size = 0;
  constexpr line_words(int first, int second, bool line_end) {
    const auto add = [this](int value) {
      text[size++] = ' ';
      if (value < 0) {
        text[size++] = '-';
        value = -value;
      }
      if (value >= 10) text[size++] = static_cast<char>('0' + value / 10);
      text[size++] = static_cast<char>('0' + value % 10);
    };
    add(first);
    if (line_end)
      text[size++] = '\n';
    else
      add(second);
  }
};
void put(char*& end, const line_words& words) {
  std::memcpy(end, words.text, 8);
  end += words.size;
}
constexpr line_words electron_beam(0, electron, false), positron_beam(0, positron, false);
constexpr line_words electron_out(-1, electron, false), positron_out(-1, positron, false),
    photon_out(-1, photon, false);
constexpr line_words beam_end(beam_status, 0, true), final_end(final_status, 0, true);

// One particle line of the Asciiv3 layout: id, parent (0 for none, the
// vertex id otherwise) and PDG code (the words `links`), px py pz e (GeV),
// generated mass, status and the line's end (the words `status`).
// beam: the kept numbers of the beam's components, or null.
void put_particle(char*& end, int id, const line_words& links, const double* p, double mass,
                  kept_number& mass_number, const line_words& status, kept_number* beam = nullptr) {
  put(end, 'P');
  put_number(end, static_cast<long long>(id));
  put(end, links);
  if (beam)
    for (int k = 0; k < 4; ++k) put_number(end, p[k], beam[k]);
  else
    for (int k = 0; k < 4; ++k) put_number(end, p[k]);
  put_number(end, mass, mass_number);
  put(end, status);
}

// Longest lines: a particle line holds 3 integers, 5 numbers and the status
// (each number at most 25 characters with its blank); the event's opening
// lines hold 3 integers, the weight, the two cross-section numbers and
// counts.
constexpr std::size_t particle_line_size = 1 + 3 * 21 + 5 * 25 + 21 + 1;
constexpr std::size_t opening_lines_size = 512;
constexpr std::size_t event_text_size = opening_lines_size + (4 + 100) * particle_line_size;
// The text handed to the sink at once: large writes cost fewer system calls.
constexpr std::size_t text_buffer_size = 1 << 20;
constexpr int most_photons = 100;

// One event as the generating thread leaves it for the writer: the opening
// lines' numbers, then the momenta (GeV) of P1, Q1, P2, Q2 and each photon,
// four doubles each.
struct event_record {
  int64_t number;
  double weight, xsec_nb, error_nb;
  int64_t accepted, attempts;
  int32_t photons;
  int32_t beams_only;
};
constexpr std::size_t record_size(int32_t photons) {
  return sizeof(event_record) + sizeof(double) * 4 * (4 + static_cast<std::size_t>(photons));
}
// A buffer of records: its first word holds the bytes used, records follow.
constexpr std::size_t records_buffer_size = 1 << 18;
constexpr std::size_t records_start = sizeof(uint64_t);

// The Asciiv3 text of one event at `end`; the electron mass in GeV.
char* put_event(char* end, const event_record& r, const double* momenta, double electron_mass) {
  const bool beams_only = r.beams_only != 0;
  put(end, 'E');
  put_number(end, static_cast<long long>(static_cast<int>(r.number)));
  put_number(end, static_cast<long long>(beams_only ? 0 : 1));
  put_number(end, static_cast<long long>(beams_only ? 2 : 4 + r.photons));
  put(end, "\nU GEV MM\nW");
  put_number(end, r.weight, weight_number);
  // The running cross-section in pb as GenCrossSection writes it: "%.8e"
  // for both numbers, then the two counts.
  put(end, "\nA 0 GenCrossSection");
  put_fixed8(end, r.xsec_nb * pb_per_nb);
  put_fixed8(end, r.error_nb * pb_per_nb);
  put_number(end, static_cast<long long>(static_cast<long>(r.accepted)));
  put_number(end, static_cast<long long>(static_cast<long>(r.attempts)));
  put(end, '\n');
  put_particle(end, 1, electron_beam, momenta, electron_mass, electron_mass_number, beam_end,
               beam_numbers[0]);
  put_particle(end, 2, positron_beam, momenta + 4, electron_mass, electron_mass_number, beam_end,
               beam_numbers[1]);
  if (!beams_only) {
    // Vertex -1: the two beams in, the final state out.
    put(end, "V -1 0 [1,2]\n");
    put_particle(end, 3, electron_out, momenta + 8, electron_mass, electron_mass_number, final_end);
    put_particle(end, 4, positron_out, momenta + 12, electron_mass, electron_mass_number,
                 final_end);
    for (int32_t i = 1; i <= r.photons; ++i)
      put_particle(end, 4 + i, photon_out, momenta + 12 + 4 * i, 0.0, photon_mass_number,
                   final_end);
  }
  return end;
}

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace

hepmc_output::hepmc_output() = default;
hepmc_output::~hepmc_output() {
  if (writer_.joinable()) {
    queue_.end();
    writer_.join();
  }
}

bool hepmc_output::open(const std::string& path, event_compression compression, int level,
                        int zstd_workers) {
  sink_ = open_event_sink(path, compression, level, zstd_workers, error_);
  return sink_ != nullptr;
}

void hepmc_output::begin(const run_description& run) {
  run_info_ = std::make_shared<HepMC3::GenRunInfo>();
  run_info_->tools().push_back(
      {"QUORIX", run.generator_version,
       "small-angle Bhabha scattering e+e- -> e+e- + n photons, generator " + run.generator});
  run_info_->set_weight_names({weight_name});
  const auto add_int = [this](const char* name, int value) {
    run_info_->add_attribute(name, std::make_shared<HepMC3::IntAttribute>(value));
  };
  const auto add_double = [this](const char* name, double value) {
    run_info_->add_attribute(name, std::make_shared<HepMC3::DoubleAttribute>(value));
  };
  add_int("seed", run.seed);
  run_info_->add_attribute("seed_origin", std::make_shared<HepMC3::StringAttribute>(
                                              run.seed_given ? "--seed" : "default"));
  run_info_->add_attribute("command_file",
                           std::make_shared<HepMC3::StringAttribute>(run.command_file));
  add_int("KeyOpt", run.key_opt);
  add_int("KeyRad", run.key_rad);
  add_double("ENERGY", run.energy);
  add_double("THETAMIN", run.theta_min);
  add_double("THETAMAX", run.theta_max);
  add_double("IRCUT", run.ir_cut);
  add_double("TRMIN", run.transfer_min);
  add_double("TRMAX", run.transfer_max);
  run_info_->add_attribute("generator", std::make_shared<HepMC3::StringAttribute>(run.generator));
  // Which photons the final states hold, and what that does to their balance.
  run_info_->add_attribute(
      "soft_photons",
      std::make_shared<HepMC3::StringAttribute>(
          run.soft_photons_removed
              ? "removed below IRCUT*ENERGY/2 (KeyRem 0): a final state misses the "
                "four-momentum of the photons removed from it"
              : "kept (KeyRem 1): every photon generated is written, four-momentum balances"));
  // The header and run information as HepMC3 writes them, without the
  // listing's end.
  std::ostringstream header;
  HepMC3::WriterAscii writer(header, run_info_);
  writer.close();
  std::string text = header.str();
  if (text.ends_with(listing_end)) text.resize(text.size() - listing_end.size());
  electron_mass_ = QXPAR2.AMEL;
  if (!sink_->write(text.data(), text.size())) {
    writer_failed(sink_->error());
    return;
  }
  records_.resize(records_buffer_size);
  used_ = records_start;
  writer_ = std::thread([this] { write_all(); });
}

bool hepmc_output::write_event(int64_t number, double weight, double xsec_nb, double error_nb,
                               int64_t accepted, int64_t attempts) {
  if (failed_.load(std::memory_order_acquire)) return stop_writer();
  // A weighted attempt with a zero crude weight has had its final state
  // cleared by the dispatcher: it holds its beams only, without a vertex (a
  // vertex without outgoing particles is not written).
  const bool beams_only = MOMSET.P2[3] == 0 && MOMSET.Q2[3] == 0;
  const int32_t photons = beams_only ? 0 : std::min(momset_photons(), most_photons);
  if (used_ + record_size(photons) > records_.size()) {
    hand_over(false);
    if (failed_.load(std::memory_order_acquire)) return stop_writer();
  }
  char* const at = records_.data() + used_;
  const event_record r{number,   weight,   xsec_nb, error_nb,
                       accepted, attempts, photons, beams_only ? 1 : 0};
  std::memcpy(at, &r, sizeof r);
  double* momenta = reinterpret_cast<double*>(at + sizeof r);
  std::memcpy(momenta, MOMSET.P1, sizeof(double) * 4);
  std::memcpy(momenta + 4, MOMSET.Q1, sizeof(double) * 4);
  std::memcpy(momenta + 8, MOMSET.P2, sizeof(double) * 4);
  std::memcpy(momenta + 12, MOMSET.Q2, sizeof(double) * 4);
  for (int32_t i = 1; i <= photons; ++i) quorix::photon_row(MOMSET.PHO, i, momenta + 12 + 4 * i);
  last_ = used_;
  used_ += record_size(photons);
  any_ = true;
  return true;
}

// The filled buffer goes to the writer; without its last record, which
// then starts the next buffer, unless every record is to go.
void hepmc_output::hand_over(bool with_last) {
  const size_t handed = any_ && !with_last ? last_ : used_;
  const size_t kept = used_ - handed;
  char pending[record_size(most_photons)];
  std::memcpy(pending, records_.data() + handed, kept);
  const uint64_t bytes = handed;
  std::memcpy(records_.data(), &bytes, sizeof bytes);
  queue_.put(records_);  // an emptied buffer comes back
  records_.resize(records_buffer_size);
  std::memcpy(records_.data() + records_start, pending, kept);
  last_ = records_start;
  used_ = records_start + kept;
}

void hepmc_output::set_final_cross_section(double xsec_nb, double error_nb, int64_t accepted,
                                           int64_t attempts) {
  if (!any_) return;
  event_record r;
  std::memcpy(&r, records_.data() + last_, sizeof r);
  r.xsec_nb = xsec_nb;
  r.error_nb = error_nb;
  r.accepted = accepted;
  r.attempts = attempts;
  std::memcpy(records_.data() + last_, &r, sizeof r);
}

// After a failed write: the writer thread, which has stopped taking
// buffers, is joined before the caller ends the run.
bool hepmc_output::stop_writer() {
  if (writer_.joinable()) {
    queue_.end();
    writer_.join();
  }
  return false;
}

bool hepmc_output::writer_failed(const std::string& why) {
  if (!failed_.load(std::memory_order_relaxed)) {
    error_ = why;
    failed_.store(true, std::memory_order_release);
  }
  return false;
}

// The writer thread: each buffer of records into text, the text into the
// sink a megabyte at a time, then the listing's end and the stream's.
void hepmc_output::write_all() {
  std::vector<char> text(text_buffer_size + event_text_size);
  char* end = text.data();
  const auto flush = [&] {
    const bool ok = sink_->write(text.data(), static_cast<size_t>(end - text.data()));
    end = text.data();
    return ok || writer_failed(sink_->error());
  };
  std::vector<char> records;
  bool ok = true;
  while (ok && queue_.take(records)) {
    uint64_t bytes = 0;
    std::memcpy(&bytes, records.data(), sizeof bytes);
    for (size_t at = records_start; ok && at < bytes;) {
      event_record r;
      std::memcpy(&r, records.data() + at, sizeof r);
      end = put_event(end, r, reinterpret_cast<const double*>(records.data() + at + sizeof r),
                      electron_mass_);
      at += record_size(r.photons);
      if (static_cast<size_t>(end - text.data()) >= text_buffer_size) ok = flush();
    }
  }
  if (!ok) {
    queue_.abandon();
  } else {
    put(end, listing_end);
    if (flush() && !sink_->close()) writer_failed(sink_->error());
  }
  writer_cpu_ = thread_cpu_seconds();
}

bool hepmc_output::close() {
  if (closed_) return !failed_.load(std::memory_order_acquire);
  closed_ = true;
  if (writer_.joinable()) {
    if (used_ > records_start && !failed_.load(std::memory_order_acquire)) hand_over(true);
    queue_.end();
    writer_.join();
  } else if (sink_ != nullptr && !failed_.load(std::memory_order_acquire)) {
    // Opened without events begun: an empty file.
    if (!sink_->close()) writer_failed(sink_->error());
  }
  return !failed_.load(std::memory_order_acquire);
}

}  // namespace quorix::tools
