// Per-build fixed-size double-precision FFT kernels of 1 to 64 points and their order-indexed
// tables (see api.h for why there is no include guard).
//
// The sse3m copy of a kernel is named sse3m_zari_<base>, every other build's <build>_owns_<base>;
// ZOWNS spells the name for the build in ZARI_BUILD. The tables carry a _64f suffix because the
// single-precision family keeps the same table names.
#ifndef ZARI_SMALL_64F_NAMES
#define ZARI_SMALL_64F_NAMES
// 1 when the build has the 64-point complex kernels (the 256-bit builds).
#define ZARI_K64_WIDE_sse3 0
#define ZARI_K64_WIDE_sse3m 0
#define ZARI_K64_WIDE_sse42 0
#define ZARI_K64_WIDE_avx 1
#define ZARI_K64_WIDE_avx2 1
#define ZARI_K64_WIDE_avx512 1
#define ZARI_K64_HAS_64 ZARI_CAT(ZARI_K64_WIDE, ZARI_BUILD)
// Entries of the real and of the complex tables.
#define ZARI_K64_REAL_ORDERS 6
#define ZARI_K64_COMPLEX_ORDERS (6 + ZARI_K64_HAS_64)

#define ZARI_K64_DECLARE_C(n)                                                                 \
  void ZOWNS(cFFTfwd_##n##_64fc)(const Zari64fc* src, Zari64fc* dst);                          \
  void ZOWNS(cFFTinv_##n##_64fc)(const Zari64fc* src, Zari64fc* dst);                          \
  void ZOWNS(cFFTfwd_##n##_scale_64fc)(const Zari64fc* src, Zari64fc* dst, double scale);      \
  void ZOWNS(cFFTinv_##n##_scale_64fc)(const Zari64fc* src, Zari64fc* dst, double scale);
#define ZARI_K64_DECLARE_R(n)                                                                 \
  void ZOWNS(rFFTfwd_##n##_64f)(const Zari64f* src, Zari64f* dst);                             \
  void ZOWNS(rFFTinv_##n##_64f)(const Zari64f* src, Zari64f* dst);                             \
  void ZOWNS(rFFTfwd_##n##_scale_64f)(const Zari64f* src, Zari64f* dst, double scale);         \
  void ZOWNS(rFFTinv_##n##_scale_64f)(const Zari64f* src, Zari64f* dst, double scale);

namespace zari {
using rfft64_fn = void (*)(const Zari64f* src, Zari64f* dst);
using rfft64_scale_fn = void (*)(const Zari64f* src, Zari64f* dst, double scale);
using cfft64_fn = void (*)(const Zari64fc* src, Zari64fc* dst);
using cfft64_scale_fn = void (*)(const Zari64fc* src, Zari64fc* dst, double scale);
}  // namespace zari
#endif

ZARI_BUILD_BEGIN
void ZOWNS(cFFT_1_64fc)(const Zari64fc* src, Zari64fc* dst);
void ZOWNS(cFFT_1_scale_64fc)(const Zari64fc* src, Zari64fc* dst, double scale);
void ZOWNS(cFFT_2_64fc)(const Zari64fc* src, Zari64fc* dst);
void ZOWNS(cFFT_2_scale_64fc)(const Zari64fc* src, Zari64fc* dst, double scale);
void ZOWNS(rFFT_1_64f)(const Zari64f* src, Zari64f* dst);
void ZOWNS(rFFT_1_scale_64f)(const Zari64f* src, Zari64f* dst, double scale);
void ZOWNS(rFFT_2_64f)(const Zari64f* src, Zari64f* dst);
void ZOWNS(rFFT_2_scale_64f)(const Zari64f* src, Zari64f* dst, double scale);
ZARI_K64_DECLARE_C(4)
ZARI_K64_DECLARE_C(8)
ZARI_K64_DECLARE_C(16)
ZARI_K64_DECLARE_C(32)
#if ZARI_K64_HAS_64
ZARI_K64_DECLARE_C(64)
#endif
ZARI_K64_DECLARE_R(4)
ZARI_K64_DECLARE_R(8)
ZARI_K64_DECLARE_R(16)
ZARI_K64_DECLARE_R(32)

// Indexed by the order k of N = 2^k; the real FFT drivers are their only users.
extern const rfft64_fn ZB(tbl_rFFTfwd_small_64f)[ZARI_K64_REAL_ORDERS];
extern const rfft64_fn ZB(tbl_rFFTinv_small_64f)[ZARI_K64_REAL_ORDERS];
extern const rfft64_scale_fn ZB(tbl_rFFTfwd_small_scale_64f)[ZARI_K64_REAL_ORDERS];
extern const rfft64_scale_fn ZB(tbl_rFFTinv_small_scale_64f)[ZARI_K64_REAL_ORDERS];
extern const cfft64_fn ZB(tbl_cFFTfwd_small_64f)[ZARI_K64_COMPLEX_ORDERS];
extern const cfft64_fn ZB(tbl_cFFTinv_small_64f)[ZARI_K64_COMPLEX_ORDERS];
extern const cfft64_scale_fn ZB(tbl_cFFTfwd_small_scale_64f)[ZARI_K64_COMPLEX_ORDERS];
extern const cfft64_scale_fn ZB(tbl_cFFTinv_small_scale_64f)[ZARI_K64_COMPLEX_ORDERS];
ZARI_BUILD_END
