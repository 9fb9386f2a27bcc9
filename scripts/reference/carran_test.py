#!/usr/bin/env python3
# Reference values for tests/random/carran_test.cc: the subtract-with-borrow
# generator with lags 24 and 10 in exact integers (units of 2^-24),
#   u = S(I24) - S(J24) - carry;  u < 0: u += 2^24, carry = 1;  S(I24) = u,
# seeded by Schrage steps of s = 40014 s mod 2147483563 kept modulo 2^24.
# States are printed as carout writes them (24 seeds, 1000 J24 + 10 I24 + c).
# Run: python3 scripts/reference/carran_test.py
MOD = 1 << 24


class Carran:
    def __init__(self, seed=None, state=None):
        if state is not None:  # carres
            self.seeds = [None] + list(state[:24])
            self.carry = state[24] % 10
            self.i24 = (state[24] // 10) % 100
            self.j24 = state[24] // 1000
            return
        self.seeds = [None]
        for _ in range(24):
            q = seed // 53668
            seed = 40014 * (seed - 53668 * q) - 12211 * q
            if seed < 0:
                seed += 2147483563
            self.seeds.append(seed % MOD)
        self.i24, self.j24 = 24, 10
        self.carry = 1 if self.seeds[24] < self.seeds[14] else 0

    def next(self):
        u = self.seeds[self.i24] - self.seeds[self.j24] - self.carry
        if u < 0:
            u += MOD
            self.carry = 1
        else:
            self.carry = 0
        self.seeds[self.i24] = u
        self.i24 = self.i24 - 1 or 24
        self.j24 = self.j24 - 1 or 24
        return u

    def draw(self, n):
        return [self.next() for _ in range(n)]

    def carout(self):
        return self.seeds[1:] + [1000 * self.j24 + 10 * self.i24 + (1 if self.carry else 0)]


def braces(values):
    return "{%s}" % ", ".join(map(str, values))


def main():
    default = Carran(314159265)
    print("// Default seed 314159265")
    print("constexpr state default_state = %s;" % braces(default.carout()))
    print("constexpr std::array<int32_t, 10> default_first_ten = %s;" % braces(default.draw(10)))
    print("//   carout after ten numbers: %s" % braces(default.carout()))

    one = Carran(1)
    print("constexpr state seed_one_state = %s;" % braces(one.carout()))

    other = Carran(987654321)
    print("// Seed 987654321: ISTATE(25) = %d, first numbers %s"
          % (other.carout()[24], braces(other.draw(3))))



if __name__ == "__main__":
    main()
