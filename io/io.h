// Numbered-unit input and output on libf2c: formatted records in
// edit-descriptor layouts, free-format (list-directed) records, formatted
// reads of records and of internal text, open/close/backspace and the stop.
// Unit 6 is standard output; an unconnected unit N is the file "fort.N".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quorix::io {

// Initializes libf2c once and arranges for every unit to be flushed and
// closed when the process exits.  Every entry point below calls it.
void ensure_started();

// ---- formatted output: write(unit, "(1X,A3,1X,5F18.13)", items...)
// Items: int32_t, float, double, text (std::string_view or const char*), and
// spans of numbers for array items.  Each formatted statement is one call.
namespace detail {
void begin_formatted_write(int unit, const char* layout);
void put(int32_t value);
void put(float value);
void put(double value);
void put(std::string_view text);
void put(std::span<const int32_t> values);
void put(std::span<const float> values);
void put(std::span<const double> values);
void end_formatted_write();

void begin_list_write(int unit);
void list_put(int32_t value);
void list_put(float value);
void list_put(double value);
void list_put(bool value);
void list_put(std::string_view text);
void end_list_write();

inline void put(const char* text) { put(std::string_view(text)); }
inline void list_put(const char* text) { list_put(std::string_view(text)); }
}  // namespace detail

template <class... Items>
void write(int unit, const char* layout, const Items&... items) {
  detail::begin_formatted_write(unit, layout);
  (detail::put(items), ...);
  detail::end_formatted_write();
}

// Free-format record: one leading blank, then the items in the facility's
// list-directed form.
template <class... Items>
void write_list(int unit, const Items&... items) {
  detail::begin_list_write(unit);
  (detail::list_put(items), ...);
  detail::end_list_write();
}

// The same record on unit and on standard output (once when unit is 6), as
// the generators write their fatal messages and warnings.
template <class... Items>
void write_list_and_stdout(int unit, const Items&... items) {
  write_list(unit, items...);
  if (unit != 6) write_list(6, items...);
}

// ---- boxed report tables, as the generators print their input parameters
// and result windows: a rule of 75 frame characters after two empty lines,
// rows framed by one frame character on each side, a closing rule and an
// empty line.  Rows hold a value (and its error), a 19-character description
// right-aligned in 20 columns, a 6-character label in 12 and an index in 7.
enum class frame : char { equals = '=', star = '*' };

class boxed_table {
 public:
  boxed_table(int unit, frame character) : unit_(unit), character_(character) {}
  void open() const;                       // (//1X,15(5H=====)    )
  void text(std::string_view line) const;  // (1X,1H=, A48,25X, 1H=)
  void integer_row(int32_t value, const char* description, const char* label,
                   const char* index = "  ") const;  // I17
  void fixed_row(double value, const char* description, const char* label,
                 const char* index = "  ") const;  // F17.8
  void general_row(double value, const char* description, const char* label,
                   const char* index = "  ") const;  // G17.8
  void fixed_row_with_error(double value, double error, const char* description, const char* label,
                            const char* index = "  ") const;  // F17.8 +- F11.8
  void general_row_with_error(double value, double error, const char* description,
                              const char* label, const char* index = "  ") const;  // G17.8 +- F11.8
  void close() const;  // (1X,15(5H=====)/   )

 private:
  int unit_;
  frame character_;
};

// ---- input.  Results: 0 success, < 0 end of file, > 0 error.
// Text targets are fixed-width fields (std::span<char>), filled with blanks.
class reader {
 public:
  // Formatted read of one statement from a unit.
  static reader from_unit(int unit, const char* layout);
  // Formatted read from internal text (one record of text.size() characters).
  static reader from_text(std::string_view text, const char* layout);
  // List-directed read from a unit.
  static reader list_from_unit(int unit);

  reader& operator>>(int32_t& value);
  reader& operator>>(float& value);
  reader& operator>>(double& value);
  reader& operator>>(std::span<char> text);
  // Ends the statement; returns the status of the whole read.
  int finish();
  ~reader();

  reader(const reader&) = delete;
  reader& operator=(const reader&) = delete;
  reader(reader&& other) noexcept;

 private:
  enum class kind { unit_formatted, text_formatted, unit_list };
  reader(kind k, int status) : kind_(k), status_(status) {}
  kind kind_;
  int status_;
  bool finished_ = false;
};

// ---- unit control.  Results are libf2c's iostat: 0 on success.
// status: "OLD", "NEW", "UNKNOWN", "SCRATCH"; the file name is taken as given.
int open(int unit, std::string_view file, const char* status = "UNKNOWN");
int close(int unit);
int backspace(int unit);
// Flushes the buffers of every connected unit (unit 6 is the C stdout).
void flush();
// Whether a write to the connected unit failed (a full device, say), after
// flushing it; false for a unit that is not connected.
bool unit_failed(int unit);

// Ends the process, printing nothing; units are flushed and closed.  The
// exit status is 0, as a host expects of the package's stops, unless a
// program has asked for another with set_stop_status (a batch job must not
// record a stopped run as a success).
[[noreturn]] void stop();
// note, when given, runs after the units are closed, before the exit.
void set_stop_status(int status, void (*note)() = nullptr);

}  // namespace quorix::io
