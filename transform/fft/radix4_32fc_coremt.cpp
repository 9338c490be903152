// The four-sub-sequence core of the SSE builds: transforms of src[8k + t], t = 0..3, from one
// shared gather, each left in split blocks in its own quarter of dst. Nothing in the library
// calls it; the AVX builds have none.
#include "api.h"
#include "core/build.h"
#include "fft/radix4_32f_engine.h"

#if !defined(__AVX__)
ZARI_BUILD_BEGIN
namespace {
using namespace r4;

template <bool Inv>
void core4(const Zari32fc* src, Zari32fc* dst, int c, const Zari32f* twiddles,
           const int32_t* indexTable, Zari32fc* work) {
  const int q = order_of(c);
  assert(c == 1 << q && q >= 6 && q <= 17);
  check_index_table(indexTable, c);
  assert(twiddles != nullptr && aligned(twiddles, 16));
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
  float* area = (dst != src && aligned(dst, 16)) ? d : reinterpret_cast<float*>(work);
  assert(area != nullptr && aligned(area, 16));
  const std::ptrdiff_t region = 2 * std::ptrdiff_t(c);  // floats
  // Four consecutive samples at each quarter offset (2c samples apart) feed block j of all
  // four regions: samples p and p + 1 the first two, p + 2 and p + 3 the other two.
  for (int j = 0; j < c / 4; ++j) {
    const std::ptrdiff_t p = j == 0 ? 0 : 4 * std::ptrdiff_t(indexTable[j]);
    assert((p > 0 || j == 0) && p + 3 < 2 * std::ptrdiff_t(c));
    const float* a = s + 2 * p;
    float* blk = area + 8 * std::ptrdiff_t(j);
    first4x2<Inv>(loadu(a), loadu(a + 2 * region), loadu(a + 4 * region), loadu(a + 6 * region),
                  blk, blk + region);
    first4x2<Inv>(loadu(a + 4), loadu(a + 2 * region + 4), loadu(a + 4 * region + 4),
                  loadu(a + 6 * region + 4), blk + 2 * region, blk + 3 * region);
  }
  for (int t = 0; t < 4; ++t)
    run_sse<Inv, Out::Split>(area + t * region, d + t * region, c, q, twiddles);
}

}  // namespace

void ZOWNS(cFftFwd_CoreMT_32fc)(const Zari32fc* src, Zari32fc* dst, int c,
                                const Zari32f* twiddles, const int32_t* indexTable,
                                Zari32fc* work) {
  core4<false>(src, dst, c, twiddles, indexTable, work);
}
void ZOWNS(cFftInv_CoreMT_32fc)(const Zari32fc* src, Zari32fc* dst, int c,
                                const Zari32f* twiddles, const int32_t* indexTable,
                                Zari32fc* work) {
  core4<true>(src, dst, c, twiddles, indexTable, work);
}
ZARI_BUILD_END
#endif
