// Display options of a histogram: five decimal digits of the coded options
// word H3, each 1 (off) or 2 (on); units LOGY, tens SLAN, hundreds ERRO,
// thousands YMIN, ten-thousands YMAX.
#include <array>
#include <string_view>

#include "hist/hist.h"

namespace quorix {
namespace {

struct option_name {
  std::string_view name;
  int32_t place;  // 10**digit position
};

// Compared in this order.
constexpr std::array<option_name, 5> option_names{
    {{"LOGY", 1}, {"ERRO", 100}, {"SLAN", 10}, {"YMIN", 1000}, {"YMAX", 10000}}};

}  // namespace

void gidopt(int32_t id, std::string_view ch) {
  const int32_t k = jadres(id);
  if (k == 0) return;
  const int32_t s = checked_start(k, id, " gidopt: damaged histogram, id=");
  // First four characters, blank-padded.
  char key[4] = {' ', ' ', ' ', ' '};
  for (size_t i = 0; i < 4 && i < ch.size(); ++i) key[i] = ch[i];
  const std::string_view word(key, 4);
  int32_t options = decode_word(store_word(s + 3));
  for (const option_name& option : option_names) {
    if (word == option.name) {
      const int32_t digit = option_digit(options, option.place);
      options += (2 - digit) * option.place;
      break;
    }
  }
  store_word(s + 3) = code_word(options);
}

void goptou(int32_t id, int32_t& ioplog, int32_t& iopsla, int32_t& ioperb, int32_t& iopsc1,
            int32_t& iopsc2) {
  const int32_t k = jadres(id);
  if (k == 0) return;
  const int32_t s = checked_start(k, id, " goptou: damaged histogram, id=");
  const int32_t options = decode_word(store_word(s + 3));
  ioplog = option_digit(options, 1);
  iopsla = option_digit(options, 10);
  ioperb = option_digit(options, 100);
  iopsc1 = option_digit(options, 1000);
  iopsc2 = option_digit(options, 10000);
}

}  // namespace quorix
