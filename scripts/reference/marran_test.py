#!/usr/bin/env python3
# Reference values for tests/random/marran_test.cc: the lagged-Fibonacci
# generator (lags 97 and 33) combined with the arithmetic sequence modulo
# 16777213, in exact integers in units of 2^-24:
#   x_n = x_{n-97} - x_{n-33} mod 2^24,  c_n = c_{n-1} - 7654321 mod 16777213,
#   delivered u_n = x_n - c_n mod 2^24 (times 2^-24).
# The numbers past 10^9 come from a jump ahead: x^(n-1) modulo the
# characteristic polynomial x^97 + x^64 - 1 over the integers mod 2^24, checked
# here against plain stepping; --slow also steps 10^9 times (some minutes).
# Run: python3 scripts/reference/marran_test.py [--slow]
import sys

MOD = 1 << 24
CD = 7654321
CM = 16777213
C0 = 362436
BILLION = 10**9


def seed_table(ijkl):
    """IJ, KL and the 97 initial lag entries (units of 2^-24) of seed IJKL."""
    ij = ijkl // 30082
    kl = ijkl - 30082 * ij
    i = (ij // 177) % 177 + 2
    j = ij % 177 + 2
    k = (kl // 169) % 178 + 1
    l = kl % 169
    ulag = []
    for _ in range(97):
        s = 0
        bit = 1 << 23
        for _ in range(24):
            m = ((i * j % 179) * k) % 179
            i, j, k = j, k, m
            l = (53 * l + 1) % 169
            if (l * m % 64) >= 32:
                s += bit
            bit >>= 1
        ulag.append(s)
    return ij, kl, ulag


class Stepper:
    """The generator stepped one number at a time, as the algorithm states."""

    def __init__(self, ijkl):
        self.ij, self.kl, ulag = seed_table(ijkl)
        self.ulag = [None] + ulag  # 1-based
        self.ccorr = C0
        self.ilag, self.jlag = 97, 33

    def next(self):
        u = self.ulag[self.ilag] - self.ulag[self.jlag]
        if u < 0:
            u += MOD
        self.ulag[self.ilag] = u
        self.ilag = self.ilag - 1 or 97
        self.jlag = self.jlag - 1 or 97
        self.ccorr -= CD
        if self.ccorr < 0:
            self.ccorr += CM
        u -= self.ccorr
        if u < 0:
            u += MOD
        return u  # 0 would be replaced; never met in the rows below

    def draw(self, n):
        return [self.next() for _ in range(n)]


def polymulmod(a, b):
    """a*b modulo x^97 + x^64 - 1, coefficients mod 2^24 (lists of 97)."""
    prod = [0] * 193
    for i, ai in enumerate(a):
        if ai:
            for j, bj in enumerate(b):
                prod[i + j] += ai * bj
    for d in range(192, 96, -1):  # x^d = x^(d-97) - x^(d-33)
        c = prod[d] % MOD
        if c:
            prod[d - 97] += c
            prod[d - 33] -= c
    return [c % MOD for c in prod[:97]]


def number_k(ijkl, k):
    """Number k (1-based, counted from seeding) by the jump ahead."""
    _, _, ulag = seed_table(ijkl)
    stream = ulag[::-1]  # x_1..x_97: the order in which the lags are consumed
    n = 97 + k
    result = [1] + [0] * 96
    base = [0, 1] + [0] * 95
    e = n - 1
    while e:
        if e & 1:
            result = polymulmod(result, base)
        base = polymulmod(base, base)
        e >>= 1
    x = sum(c * s for c, s in zip(result, stream)) % MOD
    c = (C0 - k * CD) % CM
    return (x - c) % MOD


def main(slow):
    default = Stepper(54217137)
    print("// Default seed 54217137: IJ, KL = %d %d" % (default.ij, default.kl))
    print("//   ULAG(2), ULAG(33) times 2^24 after seeding: %d %d"
          % (default.ulag[2], default.ulag[33]))
    first = default.draw(20000)
    print("constexpr std::array<int32_t, 10> default_first_ten = {%s};"
          % ", ".join(str(u) for u in first[:10]))
    check = default.draw(6)
    print("// numbers 20001..20006 times 4096*4096: {%s}" % ", ".join(map(str, check)))
    for k, u in zip(range(20001, 20007), check):
        assert number_k(54217137, k) == u, "jump ahead disagrees with stepping"

    other = Stepper(12345678)
    print("// Seed 12345678: IJ, KL = %d %d; first numbers times 2^24: {%s}"
          % (other.ij, other.kl, ", ".join(map(str, other.draw(3)))))

    print("// Numbers 999999999 and 10^9 times 2^24: %d %d"
          % (number_k(54217137, BILLION - 1), number_k(54217137, BILLION)))
    print("constexpr std::array<int32_t, 3> after_one_billion = {%s};"
          % ", ".join(str(number_k(54217137, BILLION + i)) for i in (1, 2, 3)))

    if slow:
        stepper = Stepper(54217137)
        for _ in range(BILLION - 2):
            stepper.next()
        print("// stepped: numbers 999999999 .. 10^9 + 3: %s"
              % " ".join(str(u) for u in stepper.draw(5)))


if __name__ == "__main__":
    main("--slow" in sys.argv[1:])
