// Per-build byte copy, byte fill and zero fill (see api.h for why there is no include guard).
// Inner routines take a byte count and trust their caller: non-null pointers, count above 0,
// source and destination not overlapping. Not every build has every inner routine.
ZARI_BUILD_BEGIN
ZariStatus ZB(zariCopy_8u)(const Zari8u* pSrc, Zari8u* pDst, int len);
ZariStatus ZB(zariSet_8u)(Zari8u val, Zari8u* pDst, int len);
ZariStatus ZB(zariZero_8u)(Zari8u* pDst, int len);
ZariStatus ZB(zariZero_32f)(Zari32f* pDst, int len);
ZariStatus ZB(zariZero_32fc)(Zari32fc* pDst, int len);
ZariStatus ZB(zariZero_64f)(Zari64f* pDst, int len);

// sse3, sse42: the whole copy. avx2, avx512: the copy from 32 KiB up.
void ZB(ownsCopy_8u)(const Zari8u* pSrc, Zari8u* pDst, int len);
// sse3, sse42: the byte fill (the value by address) and the zero fill.
void ZB(ownsSet_8u_M7)(const Zari8u* pVal, Zari8u* pDst, int len);
// sse3, sse42: hands the value to ownsSet_8u_M7. avx, avx2, avx512: the fill above 2 MiB.
void ZB(ownsSet_8u)(Zari8u val, Zari8u* pDst, int len);
void ZB(ownsZero_8u)(Zari8u* pDst, int len);
// sse3, sse42: the largest cache named by identification leaf 2, in bytes; 0 when unknown.
int ZB(ownsCacheEstimate)();

// avx, avx2, avx512.
void ZB(ownsCopy_8u_E9)(const Zari8u* pSrc, Zari8u* pDst, int len);
void ZB(ownsCopy_8u_repE9)(const Zari8u* pSrc, Zari8u* pDst, int len);
// avx2, avx512: whole 64-byte blocks (len a multiple of 64), pDst 64-byte aligned for _nt and
// pDst + len 64-byte aligned for _inv.
void ZB(ownsCopy_8u_nt)(const Zari8u* pSrc, Zari8u* pDst, int len);
void ZB(ownsCopy_8u_inv)(const Zari8u* pSrc, Zari8u* pDst, int len);
// avx2, avx512: ownsCopy_8u with the cache size given instead of asked (0: unknown).
void ZB(ownsCopy_8u_cache)(const Zari8u* pSrc, Zari8u* pDst, int len, int cacheSize);
void ZB(ownsSet_8u_E9)(Zari8u val, Zari8u* pDst, int len);
// avx, avx2, avx512: ownsSet_8u with the cache size given instead of asked (0: unknown).
void ZB(ownsSet_8u_cache)(Zari8u val, Zari8u* pDst, int len, int cacheSize);
void ZB(ownsZero_8u_E9)(Zari8u* pDst, int len);
void ZB(ownsZero_8u_repE9)(Zari8u* pDst, int len);
void ZB(ownsSet_16u_E9)(uint16_t val, uint16_t* pDst, int len);
void ZB(ownsSet_32s_E9)(int32_t val, int32_t* pDst, int len);
ZARI_BUILD_END
