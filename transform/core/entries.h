// The dispatched entries: X(result, name, (parameters), (arguments)).
// The order is that of the dispatch tables.
#ifndef ZARI_CORE_ENTRIES_H
#define ZARI_CORE_ENTRIES_H

#define ZARI_FOR_EACH_ENTRY(X)                    \
  X(void, zariFree, (void* ptr), (ptr))           \
  X(Zari8u*, zariMalloc_8u, (int len), (len))  \
  X(ZariStatus, zariMagnitude_32fc, (const Zari32fc* src, Zari32f* dst, int len), (src, dst, len)) \
  X(ZariStatus, zariAddProduct_32fc, (const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len), (pSrc1, pSrc2, pSrcDst, len)) \
  X(ZariStatus, zariMulPerm_64f, (const Zari64f* pSrc1, const Zari64f* pSrc2, Zari64f* pDst, int len), (pSrc1, pSrc2, pDst, len)) \
  X(ZariStatus, zariFFTGetSize_R_64f, (int order, int flag, int hint, int* specSize, int* initSize, int* workSize), (order, flag, hint, specSize, initSize, workSize)) \
  X(ZariStatus, zariFFTInit_R_64f, (ZariFFTSpec_R_64f** spec, int order, int flag, int hint, Zari8u* specMem, Zari8u* initBuf), (spec, order, flag, hint, specMem, initBuf)) \
  X(ZariStatus, zariFFTFwd_RToPerm_64f, (const Zari64f* src, Zari64f* dst, const ZariFFTSpec_R_64f* spec, Zari8u* work), (src, dst, spec, work)) \
  X(ZariStatus, zariFFTInv_PermToR_64f, (const Zari64f* src, Zari64f* dst, const ZariFFTSpec_R_64f* spec, Zari8u* work), (src, dst, spec, work)) \
  X(ZariStatus, zariDFTGetSize_R_32f, (int len, int flag, int hint, int* specSize, int* initSize, int* workSize), (len, flag, hint, specSize, initSize, workSize)) \
  X(ZariStatus, zariDFTInit_R_32f, (int len, int flag, int hint, Zari8u* spec, Zari8u* initBuffer), (len, flag, hint, spec, initBuffer)) \
  X(ZariStatus, zariDFTFwd_RToCCS_32f, (const Zari32f* src, Zari32f* dst, const Zari8u* spec, Zari8u* work), (src, dst, spec, work)) \
  X(ZariStatus, zariDFTInv_CCSToR_32f, (const Zari32f* src, Zari32f* dst, const Zari8u* spec, Zari8u* work), (src, dst, spec, work))

#endif
