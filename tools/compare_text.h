// The number layouts shared by quorix compare's table and picture: printf
// layouts into a string, and differences as fractions shown in per mille.
#pragma once

#include <cstdio>
#include <string>

namespace quorix::tools {

inline constexpr double per_mille = 1000;

template <typename... Values>
std::string formatted(const char* layout, Values... values) {
  char text[256];
  std::snprintf(text, sizeof text, layout, values...);
  return text;
}

}  // namespace quorix::tools
