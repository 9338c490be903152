/* Public interface of the transform library.
 *
 * Every operation returns a transform status: 0 on success, negative when it did not do its
 * work, positive for a warning. Callers ask a size query for the bytes of a specification and
 * its buffers, allocate them (zariMalloc_8u gives 64-byte-aligned blocks), initialise once and
 * then transform any number of times. No operation allocates.
 *
 * The entries below are dispatched: the first call identifies the processor and chooses one CPU
 * build for the process; every call after that jumps straight into that build's code. */
#ifndef ZARI_H
#define ZARI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char Zari8u;
typedef float Zari32f;
typedef double Zari64f;
typedef struct { float re, im; } Zari32fc;
typedef struct { double re, im; } Zari64fc;
typedef struct { int16_t re, im; } Zari16sc;
typedef struct { int32_t re, im; } Zari32sc;

typedef int ZariStatus;

/* A real double-precision FFT spec, built by zariFFTInit_R_64f inside caller memory. */
typedef struct ZariFFTSpec_R_64f ZariFFTSpec_R_64f;

enum {
  statusOk = 0,
  statusBadSize = -6,
  statusNullPointer = -8,
  statusOrderOutOfRange = -15,
  statusBadFlag = -16,
  statusSpecMismatch = -17,
  statusInfiniteInput = 19,
  statusForeignCpu = 20,
  statusCpuUnsupported = 36,
  statusCacheUnknown = 37,
  statusFeatureMissing = 49,
  statusFeatureUnknown = 50,
  statusFeatureSetIncomplete = 51
};

/* Scaling flags of the FFT and DFT size queries and initialisations. */
enum {
  scaleForwardByN = 1,
  scaleInverseByN = 2,
  scaleBySqrtN = 4,
  scaleNone = 8
};

/* ---- library-wide services ---------------------------------------------------------------- */

/* Identifies the processor and chooses the build; the status is a warning at worst. */
ZariStatus zarInit(void);
/* Receives the processor's feature word; regs (EAX, EBX, ECX, EDX), if given, one CPUID answer. */
ZariStatus zarGetCpuFeatures(uint64_t* featureWord, uint32_t regs[4]);
ZariStatus zarSetCpuFeaturesMask(uint64_t mask);
/* The size in bytes of the largest data or unified cache. */
ZariStatus zarGetMaxCacheSizeB(int* size);
/* 64-byte-aligned blocks; release with zarFree / zariFree. Null for len <= 0 or no memory. */
void* zarMalloc(int len);
void zarFree(void* ptr);

/* ---- dispatched entries ------------------------------------------------------------------- */

Zari8u* zariMalloc_8u(int len);
void zariFree(void* ptr);
/* dst[n] = |src[n]|. Null pointer: statusNullPointer; len <= 0: statusBadSize. */
ZariStatus zariMagnitude_32fc(const Zari32fc* src, Zari32f* dst, int len);
/* pSrcDst[n] += pSrc1[n] * pSrc2[n] for n < len. */
ZariStatus zariAddProduct_32fc(const Zari32fc* pSrc1, const Zari32fc* pSrc2, Zari32fc* pSrcDst, int len);
/* pDst = pSrc1 * pSrc2 bin by bin, both in Perm layout of length len; pDst may be either source. */
ZariStatus zariMulPerm_64f(const Zari64f* pSrc1, const Zari64f* pSrc2, Zari64f* pDst, int len);
/* Real double-precision FFT of 2^order points. GetSize reports the spec, init-buffer and
 * work-buffer bytes (any alignment); Init builds the spec in specMem and writes its 64-byte-aligned
 * address to *spec; the transforms map N reals to the Perm spectrum and back, src may equal dst. */
ZariStatus zariFFTGetSize_R_64f(int order, int flag, int hint, int* specSize, int* initSize, int* workSize);
ZariStatus zariFFTInit_R_64f(ZariFFTSpec_R_64f** spec, int order, int flag, int hint, Zari8u* specMem, Zari8u* initBuf);
ZariStatus zariFFTFwd_RToPerm_64f(const Zari64f* src, Zari64f* dst, const ZariFFTSpec_R_64f* spec, Zari8u* work);
ZariStatus zariFFTInv_PermToR_64f(const Zari64f* src, Zari64f* dst, const ZariFFTSpec_R_64f* spec, Zari8u* work);
/* Real DFT of any length: the byte sizes of the spec, the init buffer (needed only during
 * zariDFTInit_R_32f) and the work buffer of every transform; 0 means not needed. Buffers of
 * any alignment. Forward: len reals to the CCS spectrum (len/2 + 1 complex bins, len + 2 floats
 * for even len, len + 1 for odd). Inverse: CCS to len reals; the zero imaginary parts are not
 * read. src may equal dst. */
ZariStatus zariDFTGetSize_R_32f(int len, int flag, int hint, int* specSize, int* initSize, int* workSize);
ZariStatus zariDFTInit_R_32f(int len, int flag, int hint, Zari8u* spec, Zari8u* initBuffer);
ZariStatus zariDFTFwd_RToCCS_32f(const Zari32f* src, Zari32f* dst, const Zari8u* spec, Zari8u* work);
ZariStatus zariDFTInv_CCSToR_32f(const Zari32f* src, Zari32f* dst, const Zari8u* spec, Zari8u* work);

#ifdef __cplusplus
}
#endif

#endif
