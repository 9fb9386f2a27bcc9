#!/usr/bin/env python3
# Reference values for tests/random/ecuran_test.cc: the combined multiplicative
# congruential generator in exact integers,
#   s1 = 40014 s1 mod 2147483563,  s2 = 40692 s2 mod 2147483399,
#   z = s1 - s2 (plus 2147483562 when below 1),  number = float32(z 2^-31),
# stepped with Schrage's decomposition, numbers printed as C hex floats.
# Run: python3 scripts/reference/ecuran_test.py
import struct

M1, A1, Q1, R1 = 2147483563, 40014, 53668, 12211
M2, A2, Q2, R2 = 2147483399, 40692, 52774, 3791


def float32_hex(x):
    """x rounded to single precision, written as a C float literal."""
    f = struct.unpack("f", struct.pack("f", x))[0]
    mantissa, exponent = f.hex().split("p")
    return "%sp%sf" % (mantissa.rstrip("0").rstrip("."), exponent)


class Ecuran:
    def __init__(self, s1=12345, s2=67890):
        self.s1, self.s2 = s1, s2

    def next_z(self):
        self.s1 = A1 * (self.s1 % Q1) - R1 * (self.s1 // Q1)
        if self.s1 < 0:
            self.s1 += M1
        self.s2 = A2 * (self.s2 % Q2) - R2 * (self.s2 // Q2)
        if self.s2 < 0:
            self.s2 += M2
        z = self.s1 - self.s2
        if z < 1:
            z += M1 - 1
        return z

    def draw(self, n):
        return [self.next_z() for _ in range(n)]


def row(zs):
    return "{%s}" % ", ".join(float32_hex(z * 2.0**-31) for z in zs)


def main():
    g = Ecuran()
    zs = g.draw(5)
    print("// Default seeds 12345 67890: z = %s" % ", ".join(map(str, zs)))
    print("  numbers %s" % row(zs))
    print("  seeds after 5: {%d, %d}" % (g.s1, g.s2))
    g.draw(995)
    print("  seeds after 1000: {%d, %d}" % (g.s1, g.s2))

    g = Ecuran(1, 2147483398)
    print("// Seeds 1 2147483398:")
    print("  numbers %s" % row(g.draw(3)))
    print("  seeds after 3: {%d, %d}" % (g.s1, g.s2))

    # Seeds whose next values are both 1000: 1000 times the inverse multipliers.
    s1 = 1000 * pow(A1, -1, M1) % M1
    s2 = 1000 * pow(A2, -1, M2) % M2
    g = Ecuran(s1, s2)
    z = g.next_z()
    print("// Seeds %d %d step to {%d, %d}: z = %d, number %s"
          % (s1, s2, g.s1, g.s2, z, float32_hex(z * 2.0**-31)))


if __name__ == "__main__":
    main()
