// Per-build power-of-two FFT layer (see api.h for why there is no include guard): size queries,
// initialisation and the forward and inverse transforms of the R_64f, R_32f and C_32fc kinds,
// and the real-spectrum recombination. The R_64f operations are also dispatched entries; the
// others are reached only from code of the same build.
#include "fft/fft_spec.h"

ZARI_BUILD_BEGIN
ZariStatus ZB(zariFFTGetSize_R_64f)(int order, int flag, int hint, int* specSize, int* initSize,
                                    int* workSize);
ZariStatus ZB(zariFFTGetSize_R_32f)(int order, int flag, int hint, int* specSize, int* initSize,
                                    int* workSize);
ZariStatus ZB(zariFFTGetSize_C_32fc)(int order, int flag, int hint, int* specSize, int* initSize,
                                     int* workSize);

ZariStatus ZB(zariFFTInit_R_64f)(ZariFFTSpec_R_64f** spec, int order, int flag, int hint,
                                 Zari8u* specMem, Zari8u* initBuf);
ZariStatus ZB(zariFFTInit_R_32f)(ZariFFTSpec_R_32f** spec, int order, int flag, int hint,
                                 Zari8u* specMem, Zari8u* initBuf);
ZariStatus ZB(zariFFTInit_C_32fc)(ZariFFTSpec_C_32fc** spec, int order, int flag, int hint,
                                  Zari8u* specMem, Zari8u* initBuf);

ZariStatus ZB(zariFFTFwd_RToPerm_64f)(const Zari64f* src, Zari64f* dst,
                                      const ZariFFTSpec_R_64f* spec, Zari8u* work);
ZariStatus ZB(zariFFTInv_PermToR_64f)(const Zari64f* src, Zari64f* dst,
                                      const ZariFFTSpec_R_64f* spec, Zari8u* work);
ZariStatus ZB(zariFFTFwd_RToPerm_32f)(const Zari32f* src, Zari32f* dst,
                                      const ZariFFTSpec_R_32f* spec, Zari8u* work);
ZariStatus ZB(zariFFTInv_CCSToR_32f)(const Zari32f* src, Zari32f* dst,
                                     const ZariFFTSpec_R_32f* spec, Zari8u* work);
ZariStatus ZB(zariFFTFwd_CToC_32fc)(const Zari32fc* src, Zari32fc* dst,
                                    const ZariFFTSpec_C_32fc* spec, Zari8u* work);
ZariStatus ZB(zariFFTInv_CToC_32fc)(const Zari32fc* src, Zari32fc* dst,
                                    const ZariFFTSpec_C_32fc* spec, Zari8u* work);

// Work bytes + 64 of a finished spec, or 0 when it needs none.
ZariStatus ZB(ownsFFTGetBufSize_R_32f)(const ZariFFTSpec_R_32f* spec, int* size);
ZariStatus ZB(ownsFFTGetBufSize_C_32fc)(const ZariFFTSpec_C_32fc* spec, int* size);

// In place over complex values 1 .. M-1 of data: the half-length complex spectrum becomes the
// bins 1 .. M-1 of the real one. M is a power of two, at least 16; the table is the build's
// forward recombination table of N = 2M.
void ZOWNS(cRealRecombine_64f)(double* data, int M, const double* table);
void ZOWNS(cRealRecombine_32f)(float* data, int M, const float* table);
// Bins 1 .. M-1 of src become complex values 1 .. M-1 of dst, ready for the inverse complex
// transform of M points; src may equal dst. The table is the inverse recombination table.
void ZOWNS(cCcsRecombine_64f)(const double* src, double* dst, int M, const double* table);
void ZOWNS(cCcsRecombine_32f)(const float* src, float* dst, int M, const float* table);
ZARI_BUILD_END
