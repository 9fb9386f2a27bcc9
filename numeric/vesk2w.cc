// Two-dimensional adaptive sampler: the unit square is cut into 1000 cells by
// halving, alternately along y and x, first in systematic sweeps and then
// always the cell with the largest corner-average area; points are drawn from
// the piecewise-constant majorant (the largest corner value of each cell) and
// carry the weight f/majorant.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "io/io.h"
#include "numeric/guide_table.h"
#include "numeric/numeric.h"
#include "random/random.h"
#include "records/export.h"

QX_RECORD(quorix_vesw2, VESW2, vesw2_)

static_assert(offsetof(quorix_vesw2, WCORN) == 4000 * 8);
static_assert(offsetof(quorix_vesw2, ZSUM) == 10000 * 8);
static_assert(offsetof(quorix_vesw2, LEVEL) == 10001 * 8);
static_assert(offsetof(quorix_vesw2, NCELL) == 10001 * 8 + 4000);

namespace quorix {
namespace {

constexpr int32_t most_cells = 1000;
constexpr int32_t swept_cells = 63;  // up to this many cells the grid is swept

constinit int32_t IWARM = 77;  // 77: no grid yet; 0 after initialization
double WTMAX = 0;
double WTMXX = 0;   // largest weight drawn
int32_t NEVOV = 0;  // kept for the report line; nothing counts into it
double SWT = 0;
double SSWT = 0;
int64_t NEVS = 0;  // 64 bits: a 32-bit count would overflow in minutes of draws

// Start points of the search for the first cell whose cumulative ZCUM
// exceeds r1: the same cell as a scan from the left.
constinit guide_table<2048> guide;

// NaN and infinity are refused with the negative values: a grid built on
// them would sample nonsense.
bool unusable(double f) { return !(f >= 0.0 && f <= DBL_MAX); }

[[noreturn]] void stop_with(const char* message) {
  io::write_list(6, message);
  io::stop();
}

// One cell: lower-left corner, sides, corner values wcorn[i-1][k-1] at
// (xlow + (i-1) xside, ylow + (k-1) yside), corner-average area, level.
struct cell {
  double xlow, ylow, xside, yside;
  double wcorn[2][2];
  double yymax;
  double area;
  int32_t level;
};

double corner_average_area(const cell& c) {
  const double sum = c.wcorn[0][0] + c.wcorn[0][1] + c.wcorn[1][0] + c.wcorn[1][1];
  return sum * c.xside * c.yside / 4;
}

// Halves c into lower (first) and upper (second) along y for an odd level,
// along x for an even one; two evaluations on the new edge.
void halve(const cell& c, quorix_function2 funsko, cell& first, cell& second) {
  first = c;
  second = c;
  if (c.level % 2 != 0) {
    first.yside = second.yside = c.yside / 2;
    second.ylow = first.ylow + first.yside;
    const double y = first.ylow + first.yside;
    for (int i = 0; i < 2; ++i) {
      const double x = first.xlow + i * first.xside;
      const double f = funsko(&x, &y);
      if (unusable(f)) stop_with(" **** STOP IN DIVSKW, NEGATIVE VALUE OF FUNSKO ");
      first.wcorn[i][1] = second.wcorn[i][0] = f;
    }
  } else {
    first.xside = second.xside = c.xside / 2;
    second.xlow = first.xlow + first.xside;
    const double x = first.xlow + first.xside;
    for (int k = 0; k < 2; ++k) {
      const double y = first.ylow + k * first.yside;
      const double f = funsko(&x, &y);
      if (unusable(f)) stop_with(" **** STOP IN DIVSKW, NEGATIVE VALUE OF FUNSKO ");
      first.wcorn[1][k] = second.wcorn[0][k] = f;
    }
  }
  first.level = second.level = c.level + 1;
  first.area = corner_average_area(first);
  second.area = corner_average_area(second);
}

cell load(int32_t j) {
  const int32_t s = j - 1;
  cell c;
  c.xlow = VESW2.XLOW[s];
  c.ylow = VESW2.YLOW[s];
  c.xside = VESW2.XSIDE[s];
  c.yside = VESW2.YSIDE[s];
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) c.wcorn[i][k] = VESW2.WCORN[k][i][s];
  c.yymax = VESW2.YYMAX[s];
  c.area = VESW2.ZCUM[s];
  c.level = VESW2.LEVEL[s];
  return c;
}

void store(int32_t j, const cell& c) {
  const int32_t s = j - 1;
  VESW2.XLOW[s] = c.xlow;
  VESW2.YLOW[s] = c.ylow;
  VESW2.XSIDE[s] = c.xside;
  VESW2.YSIDE[s] = c.yside;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) VESW2.WCORN[k][i][s] = c.wcorn[i][k];
  VESW2.YYMAX[s] = c.yymax;
  VESW2.ZCUM[s] = c.area;
  VESW2.LEVEL[s] = c.level;
}

// Cells j..n of one per-cell array move up by one position.
template <class T>
void shift_up(T* array, int32_t j, int32_t n) {
  std::copy_backward(array + j - 1, array + n, array + n + 1);
}

// ---- Building the grid after the sweeps.  Halving the cell of largest area
// in a table kept in position order moves half the table per halving; the
// same cells in the same order come from a binary tree whose leaves are the
// cells in position order: a halved leaf gets its two halves as children, and
// every node holds the largest area below it, so the first cell of largest
// area is found from the root by going left whenever the left side's largest
// area is at least the right side's.  The leaves are written back to VESW2
// in order at the end.
constexpr int32_t first_leaf = 64;                  // heap-ordered tree over 64 swept cells
constexpr int32_t most_nodes = 2 * most_cells + 1;  // 127 + 2 per later halving, plus slack
static_assert(first_leaf == swept_cells + 1, "the sweeps end with one full generation");

struct tree {
  cell cells[most_cells];
  int32_t ncells;
  int32_t left[most_nodes], right[most_nodes], parent[most_nodes];
  int32_t cell_of[most_nodes];  // -1 for a node that has been halved
  double largest[most_nodes];
  int32_t nnodes;
};
tree grid_tree;  // static: building allocates nothing

int32_t new_leaf(tree& t, const cell& c, int32_t up) {
  const int32_t node = t.nnodes++;
  t.cells[t.ncells] = c;
  t.cell_of[node] = t.ncells++;
  t.left[node] = t.right[node] = 0;
  t.parent[node] = up;
  t.largest[node] = c.area;
  return node;
}

int32_t first_largest_leaf(const tree& t) {
  int32_t node = 1;
  while (t.cell_of[node] < 0)
    node = t.largest[t.left[node]] >= t.largest[t.right[node]] ? t.left[node] : t.right[node];
  return node;
}

void halve_leaf(tree& t, int32_t node, quorix_function2 funsko) {
  const int32_t slot = t.cell_of[node];
  cell first, second;
  halve(t.cells[slot], funsko, first, second);
  // The first half takes over the halved cell's slot.
  t.cells[slot] = first;
  const int32_t a = t.nnodes++;
  t.cell_of[a] = slot;
  t.left[a] = t.right[a] = 0;
  t.parent[a] = node;
  t.largest[a] = first.area;
  const int32_t b = new_leaf(t, second, node);
  t.left[node] = a;
  t.right[node] = b;
  t.cell_of[node] = -1;
  for (int32_t up = node; up != 0; up = t.parent[up]) {
    const double m = std::max(t.largest[t.left[up]], t.largest[t.right[up]]);
    if (up != node && m == t.largest[up]) break;
    t.largest[up] = m;
  }
}

void refine_largest(quorix_function2 funsko, int32_t halvings) {
  tree& t = grid_tree;
  const int32_t n = VESW2.NCELL;  // 64 after the sweeps
  t.ncells = 0;
  t.nnodes = 2 * first_leaf;
  for (int32_t node = 1; node < first_leaf; ++node) {
    t.left[node] = 2 * node;
    t.right[node] = 2 * node + 1;
    t.parent[node] = node / 2;
    t.cell_of[node] = -1;
  }
  t.parent[1] = 0;
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t node = first_leaf + j - 1;
    t.cells[t.ncells] = load(j);
    t.cell_of[node] = t.ncells++;
    t.left[node] = t.right[node] = 0;
    t.parent[node] = node / 2;
    t.largest[node] = t.cells[t.cell_of[node]].area;
  }
  for (int32_t node = first_leaf - 1; node >= 1; --node)
    t.largest[node] = std::max(t.largest[t.left[node]], t.largest[t.right[node]]);

  for (int32_t step = 0; step < halvings; ++step) halve_leaf(t, first_largest_leaf(t), funsko);

  // Leaves in order, by a walk with a stack of right subtrees.
  int32_t pending[most_nodes];
  int32_t depth = 0;
  int32_t position = 0;
  pending[depth++] = 1;
  while (depth > 0) {
    const int32_t node = pending[--depth];
    if (t.cell_of[node] >= 0) {
      store(++position, t.cells[t.cell_of[node]]);
    } else {
      pending[depth++] = t.right[node];
      pending[depth++] = t.left[node];
    }
  }
  VESW2.NCELL = position;
}

}  // namespace

void divskw(int32_t j, quorix_function2 funsko) {
  const int32_t n = VESW2.NCELL;
  // The halved grid must fit the 1000 cells of the tables.
  if (j < 1 || j > n || n >= most_cells) {
    io::write_list(6, " **** STOP IN DIVSKW, NO CELL J=", j);
    io::stop();
  }
  const cell old = load(j);
  shift_up(VESW2.XLOW, j, n);
  shift_up(VESW2.YLOW, j, n);
  shift_up(VESW2.XSIDE, j, n);
  shift_up(VESW2.YSIDE, j, n);
  for (auto& plane : VESW2.WCORN)
    for (auto& corners : plane) shift_up(corners, j, n);
  shift_up(VESW2.YYMAX, j, n);
  shift_up(VESW2.ZCUM, j, n);
  shift_up(VESW2.LEVEL, j, n);
  cell first, second;
  halve(old, funsko, first, second);
  store(j, first);
  store(j + 1, second);
  VESW2.NCELL = n + 1;
  guide.forget();
}

void vinskw(quorix_function2 funsko) {
  cell c{};
  c.xside = c.yside = 1;
  c.level = 1;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k) {
      const double x = i, y = k;
      c.wcorn[i][k] = funsko(&x, &y);
      if (unusable(c.wcorn[i][k])) stop_with(" **** STOP IN VINSKW, NEGATIVE VALUE OF FUNSKO ");
    }
  c.area = corner_average_area(c);
  VESW2.NCELL = 1;
  store(1, c);

  // Sweeps: cells 1, 3, 5, ... of each generation until there are 64.
  int32_t halvings = most_cells - 1;
  int32_t j = 1;
  while (halvings > 0 && VESW2.NCELL <= swept_cells) {
    divskw(j, funsko);
    --halvings;
    j += 2;
    if (j > VESW2.NCELL) j = 1;
  }
  refine_largest(funsko, halvings);

  const int32_t n = VESW2.NCELL;
  double corner_total = 0;
  VESW2.ZSUM = 0;
  for (int32_t k = 0; k < n; ++k) {
    corner_total += VESW2.ZCUM[k];
    double top = 0;
    for (const auto& plane : VESW2.WCORN)
      for (const auto& corners : plane) top = std::max(top, corners[k]);
    VESW2.YYMAX[k] = top;
    VESW2.ZCUM[k] = top * VESW2.XSIDE[k] * VESW2.YSIDE[k];
    VESW2.ZSUM += VESW2.ZCUM[k];
  }
  // A function zero at every corner leaves nothing to sample (0/0 below).
  if (!(VESW2.ZSUM > 0)) stop_with(" **** STOP IN VINSKW, FUNSKO IS ZERO ON THE GRID");
  io::write(6, "(A,F20.8)", " /////// ZSUM1/ZSUM= ", corner_total / VESW2.ZSUM);
  double running = 0;
  for (int32_t k = 0; k < n; ++k) {
    running += VESW2.ZCUM[k];
    VESW2.ZCUM[k] = running / VESW2.ZSUM;
  }
  guide.build(VESW2.ZCUM, n);
}

void vesk2w_results(double& x, double& y, double& wt) {
  // Without draws (or with zero weights only) the estimate and its error are
  // 0, as in one dimension, instead of 0/0; a variance rounded below zero
  // gives error 0.
  x = 0;
  y = 0;
  if (NEVS > 0) {
    const double n = static_cast<double>(NEVS);
    x = VESW2.ZSUM * SWT / n;
    if (SWT != 0) y = std::sqrt(std::max(0.0, SSWT / (SWT * SWT) - 1 / n));
  }
  wt = VESW2.ZSUM;
}

void vesk2w(int32_t mode, quorix_function2 funsko, double& x, double& y, double& wt) {
  if (mode < 0) {
    vinskw(funsko);
    IWARM = 0;
    wt = 0;
    WTMAX = WTMXX = 1;
    NEVOV = 0;
    SWT = SSWT = 0;
    NEVS = 0;
    return;
  }
  if (mode == 0) {
    const int32_t n = VESW2.NCELL;
    // A cell count outside the tables (a damaged VESW2) is no grid either.
    if (IWARM == 77 || n < 1 || n > most_cells)
      stop_with(" **** STOP IN VESK2W, LACK OF INITIALISATION   ");
    double r[3];
    varran(r, 3);
    const int32_t s = guide.first_above(r[0], VESW2.ZCUM, n);
    x = VESW2.XLOW[s] + VESW2.XSIDE[s] * r[1];
    y = VESW2.YLOW[s] + VESW2.YSIDE[s] * r[2];
    const double f = funsko(&x, &y);
    if (unusable(f)) stop_with(" **** STOP IN VESK2W, NEGATIVE VALUE OF FUNSKO ");
    wt = f / VESW2.YYMAX[s];
    WTMXX = std::max(WTMXX, wt);
    NEVS += 1;
    SWT += wt;
    SSWT += wt * wt;
    return;
  }
  vesk2w_results(x, y, wt);
  const int32_t printed = static_cast<int32_t>(std::min<int64_t>(NEVS, INT32_MAX));
  io::write(6, "(A,2I7,2F7.3)", " VESK2W: NEVS,NEVOV,WTMAX,WTMXX= ", printed, NEVOV, WTMAX, WTMXX);
}

}  // namespace quorix
