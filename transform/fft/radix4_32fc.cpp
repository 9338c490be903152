// In-place entries of the single-precision pass engine: bit-reversed input, natural-order
// output, interleaved (mode 1) or left in the build's split blocks for the large FFT's column
// passes (any other mode). The SSE builds run orders 6 to 17 over the whole array; the AVX
// builds run orders 12 to 18 in 2048-point segments.
#include "api.h"
#include "core/build.h"
#include "fft/radix4_32f_engine.h"

ZARI_BUILD_BEGIN
namespace {
using namespace r4;

#if defined(__AVX__)
constexpr int kMinOrder = 12, kMaxOrder = 18;
#else
constexpr int kMinOrder = 6, kMaxOrder = 17;
#endif
constexpr std::size_t kAlign = Build::vector_bytes;

template <bool Inv>
void radix4(Zari32fc* data, int n, const Zari32f* twiddles, Zari32fc* work, int mode) {
  const int m = order_of(n);
  (void)kMinOrder, (void)kMaxOrder;
  assert(n == 1 << m && m >= kMinOrder && m <= kMaxOrder);
  assert(twiddles != nullptr && aligned(twiddles, kAlign));
  float* d = reinterpret_cast<float*>(data);
  // Unaligned data is moved into the work buffer by the first pass and back by the last one;
  // the arithmetic is the same, so are the results.
  float* area = aligned(data, kAlign) ? d : reinterpret_cast<float*>(work);
  assert(area != nullptr && aligned(area, kAlign));
#if defined(__AVX__)
  if (mode == 1)
    run_avx<Inv, Out::Interleaved>(d, area, d, n, m, twiddles);
  else
    run_avx<Inv, Out::Split>(d, area, d, n, m, twiddles);
#else
  first_bitrev<Inv>(d, area, n / 4);
  if (mode == 1)
    run_sse<Inv, Out::Interleaved>(area, d, n, m, twiddles);
  else
    run_sse<Inv, Out::Split>(area, d, n, m, twiddles);
#endif
}

}  // namespace

void ZOWNS(cRadix4Fwd_32fc)(Zari32fc* data, int n, const Zari32f* twiddles, Zari32fc* work,
                            int mode) {
  radix4<false>(data, n, twiddles, work, mode);
}
void ZOWNS(cRadix4Inv_32fc)(Zari32fc* data, int n, const Zari32f* twiddles, Zari32fc* work,
                            int mode) {
  radix4<true>(data, n, twiddles, work, mode);
}
ZARI_BUILD_END
