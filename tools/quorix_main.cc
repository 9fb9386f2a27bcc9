// The quorix command.  Until the generators are in place it prints the
// package line and a self-check of the three uniform generators behind
// varran: the first number, mean and variance of a million draws (exactly
// 1/2 and 1/12 for a uniform distribution) and the smallest and largest draw.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "quorix.h"

namespace {

struct generator {
  int32_t key_rnd;
  const char* name;
};

bool self_check(const generator& g) {
  constexpr int32_t batch = 1000;
  constexpr int batches = 1000;
  RANPAR.KeyRnd = g.key_rnd;
  double numbers[batch];
  double sum = 0, sum2 = 0, smallest = 1, largest = 0, first = 0;
  for (int b = 0; b < batches; ++b) {
    varran(numbers, &batch);
    if (b == 0) first = numbers[0];
    for (double r : numbers) {
      sum += r;
      sum2 += r * r;
      smallest = r < smallest ? r : smallest;
      largest = r > largest ? r : largest;
    }
  }
  const double n = double{batch} * batches;
  const double mean = sum / n;
  const double variance = sum2 / n - mean * mean;
  // Statistical errors of the mean and of the variance for n uniform draws.
  const double mean_error = std::sqrt(1.0 / 12.0 / n);
  const double variance_error = std::sqrt(1.0 / 180.0 / n);
  const bool good = std::fabs(mean - 0.5) < 5 * mean_error &&
                    std::fabs(variance - 1.0 / 12.0) < 5 * variance_error && smallest > 0 &&
                    largest < 1;
  std::printf(" %-7s KeyRnd=%d  first %.10f  mean %.6f  variance %.6f  range (%.2e, 1-%.2e)  %s\n",
              g.name, g.key_rnd, first, mean, variance, smallest, 1 - largest,
              good ? "ok" : "FAILED");
  std::fflush(stdout);
  return good;
}

}  // namespace

int main() {
  std::printf(" QUORIX  Monte Carlo for small-angle Bhabha scattering e+e- -> e+e- + n photons\n");
  std::printf(" Self-check of the uniform generators, 10^6 draws each through varran:\n");
  std::fflush(stdout);
  bool all_good = true;
  for (const generator& g : {generator{1, "marran"}, generator{2, "ecuran"}, generator{3, "carran"}})
    all_good = self_check(g) && all_good;
  return all_good ? 0 : 1;
}
