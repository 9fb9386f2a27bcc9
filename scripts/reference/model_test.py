"""Reference value of tests/matrix/model_test.cc: the s-channel photon factor
1 + Delta_s of the second-order assembly for TRAN = 4 GeV**2 at 92.3 GeV,
1 + Delta_s = 1 + t/s + 1.5 (t/s)**2 with t = -TRAN and s = CMSENE**2.
Run: python3 scripts/reference/model_test.py   (needs python3-mpmath)
"""
from mpmath import mpf

import matrix_formulas as mf

cmsene = mpf(92.3)
tran = mpf(4.0)
svar = cmsene ** 2
t_over_s = -tran / svar
print("// TRAN = 4, SVAR = 92.3**2: 1 + t/s + 1.5 (t/s)**2 with t = -4")
print("const double one_plus_delta_s = %s;" % mf.literal(1 + t_over_s + mpf(1.5) * t_over_s ** 2, 0.01))
