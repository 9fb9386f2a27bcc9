#!/usr/bin/env python3
# Reference values for tests/random/varran_test.cc: the first numbers that
# varran hands out from each generator (marran, carran times 2^24; ecuran as
# the float32 numbers widened to double, written as C hex literals), and the
# batch that is drawn again after carran delivers an exact 0.
# Uses the integer re-implementations in marran_test.py, carran_test.py and
# ecuran_test.py beside this file.
# Run: python3 scripts/reference/varran_test.py
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from carran_test import Carran  # noqa: E402
from ecuran_test import Ecuran, float32_hex  # noqa: E402
from marran_test import Stepper  # noqa: E402


def braces(values):
    return "{%s}" % ", ".join(map(str, values))


def main():
    marran = Stepper(54217137)
    print("// KeyRnd = 1, marran times 2^24: %s" % braces(marran.draw(4)))
    print("//   next two: %s" % braces(marran.draw(2)))
    print("// KeyRnd = 3, carran times 2^24: %s" % braces(Carran(314159265).draw(4)))
    ecuran = Ecuran()
    print("// KeyRnd = 2, ecuran widened: {%s}"
          % ", ".join(float32_hex(z * 2.0**-31)[:-1] for z in ecuran.draw(4)))

    # The default carran state with SEEDS(22) = SEEDS(8) + 1: the third number
    # is 0, varran rejects the batch and draws five new numbers.
    zero_third = Carran(314159265).carout()
    zero_third[21] = zero_third[7] + 1
    print("// zero_third = %s" % braces(zero_third))
    batch = Carran(state=zero_third)
    print("//   rejected batch %s" % braces(batch.draw(5)))
    print("//   delivered batch %s" % braces(batch.draw(5)))


if __name__ == "__main__":
    main()
