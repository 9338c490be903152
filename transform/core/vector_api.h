// Per-build complex and real vector arithmetic (see api.h for why there is no include guard).
// Inner routines check nothing: non-null pointers and a count above 0. Not every build has
// every inner routine.
ZARI_BUILD_BEGIN
ZariStatus ZB(zariAddProduct_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len);
ZariStatus ZB(zariMul_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pDst, int len);
ZariStatus ZB(zariMul_32fc_I)(const Zari32fc* pSrc, Zari32fc* pSrcDst, int len);
ZariStatus ZB(zariConj_32fc)(const Zari32fc* pSrc, Zari32fc* pDst, int len);
ZariStatus ZB(zariMulC_32f_I)(Zari32f val, Zari32f* pSrcDst, int len);
ZariStatus ZB(zariMulC_64f_I)(Zari64f val, Zari64f* pSrcDst, int len);
ZariStatus ZB(zariMulPerm_64f)(const Zari64f* pSrc1, const Zari64f* pSrc2, Zari64f* pDst, int len);
ZariStatus ZB(zariMulPerm_64f_I)(const Zari64f* pSrc, Zari64f* pSrcDst, int len);

void ZB(ownsAddProduct_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len);
// avx, avx2, avx512; the distances are in bytes, 0 for no prefetch.
void ZB(ownsAddProduct_32fc_PRF)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len,
                                 int prf1, int prf2, int prfDst);
// sse3, sse42.
void ZB(ownsAddProduct_64fc)(const Zari64fc* pSrc1, const Zari64fc* pSrc2, Zari64fc* pSrcDst, int len);
void ZB(ownsMul_32fc)(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pDst, int len);
void ZB(ownsMul_32fc_I)(const Zari32fc* pSrc, Zari32fc* pSrcDst, int len);
void ZB(ownsMulC_32f_I)(Zari32f val, Zari32f* pSrcDst, int len);
void ZB(ownsMulC_64f_I)(Zari64f val, Zari64f* pSrcDst, int len);
void ZB(ownsConj_64fc_M7)(const Zari64fc* pSrc, Zari64fc* pDst, int len);
void ZB(ownsConj_64fc_I_M7)(Zari64fc* pSrcDst, int len);

// Every build.
void ZB(ownps_Mpy3_64fc)(const Zari64fc* pSrc1, const Zari64fc* pSrc2, Zari64fc* pDst, uint32_t count);
void ZB(ownps_Mpy2_64fc)(const Zari64fc* pSrc, Zari64fc* pSrcDst, uint32_t count);
void ZB(ownsConj_32fc_M7)(const Zari32fc* pSrc, Zari32fc* pDst, int len);
void ZB(ownsConj_32fc_I_M7)(Zari32fc* pSrcDst, int len);
void ZB(ownsConj_16sc_M7)(const Zari16sc* pSrc, Zari16sc* pDst, int len);
void ZB(ownsConj_16sc_I_M7)(Zari16sc* pSrcDst, int len);
ZARI_BUILD_END
