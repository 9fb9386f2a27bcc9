#!/usr/bin/env python3
# Reference values for tests/run/commands_test.cc: command-file values read as
# 32-bit reals, i.e. the float nearest the decimal text widened exactly, the
# nine significant digits the free-format line prints for each (no zero
# before the point), and integer settings as that float truncated toward zero.
# Run: python3 scripts/reference/commands_test.py
import math
import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def free_format(x):
    text = "%.9g" % x
    return text[1:] if text.startswith("0.") else text


def main():
    for name, text in (("f32_91_187", "91.187"), ("f32_0_1", "0.1"), ("f32_0_024", "0.024"),
                       ("IRCUT=1D-3", "1D-3")):
        value = f32(float(text.replace("D", "e")))
        print("// %-11s %-7s widened %r, printed %s" % (name, text, value, free_format(value)))
    for text in ("12.9", "-3.7", "16777217", "1.5e3", "5"):
        print("// integer from %-8s %d" % (text, math.trunc(f32(float(text)))))


if __name__ == "__main__":
    main()
