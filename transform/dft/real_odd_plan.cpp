// The plan of the real DFT of an odd length N: the stages in the order the factor rule found
// them (ascending odd primes), the remaining prime q (at least every stage factor, at most 47)
// innermost. Stage i merges p(i) spectra of M(i) points whose samples lie L(i) apart.
//
// Tables, each on a 64-byte boundary in the transform's buffer: per stage a twiddle table of
// rows k = 0 .. M-1, W_N^(m k L) for m = 1 .. p-1 (factors up to 13, whose dedicated passes take
// no m = 0) or m = 0 .. p-1 (the generic pass), room for p*M pairs; one direct-DFT table per
// distinct factor above 13, the innermost included; the digit-reversal index table of the
// breadth-first region.
#include <stdint.h>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

Zari8u* align64(Zari8u* p) {
  return reinterpret_cast<Zari8u*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63));
}

// M, L and the breadth-first block counts of the records 0 .. lastStage+1, whose factors the
// factor rule wrote.
void fill_records(DftSpec* h, int n) {
  const int G = h->lastStage;
  int L = 1, blocks = 1;
  for (int i = 0; i <= G + 1; ++i) {
    DftStage& s = h->stages[i];
    s.L = L;
    s.M = n / (L * s.p);
    s.blocks = blocks;
    s.dirTable = nullptr;
    s.twiddles = nullptr;
    blocks = (int64_t(s.p) * s.M <= kDftBreadthFirstPoints) ? blocks * s.p : 1;
    L *= s.p;
  }
}

// Whether record i is the first one of its factor above 13: the one that holds its table.
bool owns_dir_table(const DftSpec* h, int i) {
  const int p = h->stages[i].p;
  if (p <= 13) return false;
  for (int j = 0; j < i; ++j)
    if (h->stages[j].p == p) return false;
  return true;
}

int64_t twiddle_bytes(const DftStage& s) { return dft_round64(8 * int64_t(s.p) * s.M); }

}  // namespace

int ZB(ownsGetSizeDftPrimeFactR_32f)(DftSpec* h, int n, int* specSize, int* initSize) {
  fill_records(h, n);
  const int G = h->lastStage;
  int64_t spec = 0;
  int e = 0;  // the largest factor of the generic passes: their scratch
  for (int i = 0; i <= G + 1; ++i) {
    const DftStage& s = h->stages[i];
    if (i <= G) spec += twiddle_bytes(s);
    if (s.p > 13 && s.p > e) e = s.p;
    if (owns_dir_table(h, i)) spec += ZB(ownsGetSizeTabDftDir_32f)(s.p);
  }
  spec += dft_round64(4 * int64_t(h->stages[G].blocks));
  // Two N-float areas and a kernel's scratch of at most 2(e-1) floats; the recursive walk's
  // blocks below the top take less than N/2 floats.
  const int64_t work = 8 * (int64_t(n) + e) + 128;
  *specSize = spec > 0x7fffffff ? 0x7fffffff : static_cast<int>(spec);
  *initSize = 0;
  h->workSize = work > 0x7fffffff ? 0x7fffffff : static_cast<int>(work);
  return 0;
}

void ZB(ownsInitDftPrimeFactR_32f)(DftSpec* h, int n, const float* root, int rootLength, Zari8u** specCursor) {
  int dummySpec = 0, dummyInit = 0;
  ZB(ownsGetSizeDftPrimeFactR_32f)(h, n, &dummySpec, &dummyInit);
  h->realOdd = 1;
  h->planMode = 0;
  const int G = h->lastStage;
  const int64_t F = rootLength / n;
  Zari8u* cursor = *specCursor;
  for (int i = 0; i <= G; ++i) {
    DftStage& s = h->stages[i];
    float* tw = reinterpret_cast<float*>(align64(cursor));
    const int first = s.p <= 13 ? 1 : 0;
    const int width = s.p - first;
    for (int k = 0; k < s.M; ++k)
      for (int m = first; m < s.p; ++m) {
        const int64_t r = int64_t(m) * k * s.L * F;
        float* t = tw + 2 * (int64_t(k) * width + m - first);
        t[0] = root[2 * r];
        t[1] = root[2 * r + 1];
      }
    s.twiddles = tw;
    cursor = reinterpret_cast<Zari8u*>(tw) + twiddle_bytes(s);
  }
  for (int i = 0; i <= G + 1; ++i) {
    DftStage& s = h->stages[i];
    if (s.p <= 13) continue;
    if (owns_dir_table(h, i)) {
      s.dirTable = reinterpret_cast<const float*>(align64(cursor));
      cursor = ZB(ownsInitTabDftDir_32f)(s.p, root, rootLength, cursor);
    } else {
      for (int j = 0; j < i && !s.dirTable; ++j)
        if (h->stages[j].p == s.p) s.dirTable = h->stages[j].dirTable;
    }
  }
  // Entry R of the last stage's blocks, its digits over p(r) .. p(G-1) most significant first,
  // is the offset sum j(i)*L(i), r being the first stage of the breadth-first region.
  int32_t* index = reinterpret_cast<int32_t*>(align64(cursor));
  int r = 0;
  while (r < G && int64_t(h->stages[r].p) * h->stages[r].M > kDftBreadthFirstPoints) ++r;
  index[0] = 0;
  int filled = 1;
  for (int i = r; i < G; ++i) {
    // Each entry becomes p(i) entries with digit j(i) as the new least significant one; filled
    // from the top, so no entry is overwritten before it is read.
    const int p = h->stages[i].p;
    for (int b = filled - 1; b >= 0; --b)
      for (int j = p - 1; j >= 0; --j) index[b * p + j] = index[b] + j * h->stages[i].L;
    filled *= p;
  }
  h->indexTable = index;
  *specCursor = reinterpret_cast<Zari8u*>(index + filled);
}

ZARI_BUILD_END
