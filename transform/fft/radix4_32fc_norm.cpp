// Normal-order entries of the single-precision pass engine: natural order in and out, the bit
// reversal folded into the first pass, which gathers its inputs through the Norm index table.
// The SSE builds serve orders 3 to 17 (8 points on a path of their own), the AVX builds orders
// 6 to 18.
#include "api.h"
#include "core/build.h"
#include "fft/radix4_32f_engine.h"

ZARI_BUILD_BEGIN
namespace {
using namespace r4;

constexpr std::size_t kAlign = Build::vector_bytes;

#if !defined(__AVX__)
// Every sample is loaded before the first store, so dst may be src.
template <bool Inv>
void fft8(const float* s, float* d) {
  v4 y[4];
  fft8_rows<Inv>(loadu(s), loadu(s + 4), loadu(s + 8), loadu(s + 12), y);
  Vec<4>::put_interleaved(d, y[0], y[1]);
  Vec<4>::put_interleaved(d + 8, y[2], y[3]);
}
#endif

template <bool Inv>
void norm(const Zari32fc* src, Zari32fc* dst, int n, const Zari32f* twiddles,
          const int32_t* indexTable, Zari32fc* work) {
  const int m = order_of(n);
  const float* s = reinterpret_cast<const float*>(src);
  float* d = reinterpret_cast<float*>(dst);
#if defined(__AVX__)
  assert(n == 1 << m && m >= 6 && m <= 18);
#else
  assert(n == 1 << m && m >= 3 && m <= 17);
  if (n == 8) return fft8<Inv>(s, d);
#endif
  check_index_table(indexTable, n);
  assert(twiddles != nullptr && aligned(twiddles, kAlign));
  // The passes run in dst when it is aligned and the gather cannot overwrite unread samples.
  float* area = (dst != src && aligned(dst, kAlign)) ? d : reinterpret_cast<float*>(work);
  assert(area != nullptr && aligned(area, kAlign));
  first_gather<Inv>(s, area, n, indexTable);
#if defined(__AVX__)
  run_avx<Inv, Out::Interleaved>(nullptr, area, d, n, m, twiddles);
#else
  run_sse<Inv, Out::Interleaved>(area, d, n, m, twiddles);
#endif
}

}  // namespace

void ZOWNS(cRadix4FwdNorm_32fc)(const Zari32fc* src, Zari32fc* dst, int n,
                                const Zari32f* twiddles, const int32_t* indexTable,
                                Zari32fc* work) {
  norm<false>(src, dst, n, twiddles, indexTable, work);
}
void ZOWNS(cRadix4InvNorm_32fc)(const Zari32fc* src, Zari32fc* dst, int n,
                                const Zari32f* twiddles, const int32_t* indexTable,
                                Zari32fc* work) {
  norm<true>(src, dst, n, twiddles, indexTable, work);
}
ZARI_BUILD_END
