// Per-build real DFT of odd lengths: the kernels and the drivers of the real odd-length engine
// (no include guard: see api.h). Nothing here checks or reports anything; the public real DFT
// has validated its arguments and the plan is the one its Init built.
//
// Spectra are packed half spectra: for an odd length L, L floats Y0, Re Y1, Im Y1, ... up to
// bin (L-1)/2; the bins above are the conjugates of these. Twiddle and root tables are the real
// odd-length plan's (complex pairs (cos, -sin)); no kernel works in place and none scales.
#include <stdint.h>

#include "dft/dft_spec.h"

ZARI_BUILD_BEGIN
// First passes of q = 11, 13 over blocks * cols strided columns: column c of block b starts at
// index[b] + c*stride, its q elements stride*cols apart. The forward writes the columns' spectra
// one after another from dst; the inverse reads them from src and scatters the q reals back.
void ZB(ownsrDftFwd_Prime11_32f)(const Zari32f* src, int stride, Zari32f* dst, int cols, int blocks,
                                 const int32_t* index);
void ZB(ownsrDftFwd_Prime13_32f)(const Zari32f* src, int stride, Zari32f* dst, int cols, int blocks,
                                 const int32_t* index);
void ZB(ownsrDftInv_Prime11_32f)(const Zari32f* src, int stride, Zari32f* dst, int cols, int blocks,
                                 const int32_t* index);
void ZB(ownsrDftInv_Prime13_32f)(const Zari32f* src, int stride, Zari32f* dst, int cols, int blocks,
                                 const int32_t* index);
// Radix passes of p = 5, 7, 11, 13 over count blocks of p*M floats: the p sub-spectra of length
// M of a block into its spectrum of length p*M (forward), or back, each times p (inverse). Row k
// of tw holds the p-1 twiddles of column k from pair k*(p-1); rows 1 .. (M-1)/2 are read.
void ZB(ownsrDftFwd_Fact5_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw);
void ZB(ownsrDftInv_Fact5_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw);
void ZB(ownsrDftFwd_Fact7_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw);
void ZB(ownsrDftInv_Fact7_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw);
void ZB(ownsrDftFwd_Fact11_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw);
void ZB(ownsrDftInv_Fact11_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw);
void ZB(ownsrDftFwd_Fact13_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw);
void ZB(ownsrDftInv_Fact13_32f)(const Zari32f* src, Zari32f* dst, int M, int count, const Zari32fc* tw);
// The radix pass of any odd p over one block, with the p roots of dir and rows of p twiddles
// (row k from pair k*p, entry 0 unread); scratch: 2*(p-1) floats.
void ZB(ownsrDftFwd_Fact_32f)(const Zari32f* src, Zari32f* dst, int p, int M, const Zari32fc* dir,
                              const Zari32fc* tw, Zari32f* scratch);
void ZB(ownsrDftInv_Fact_32f)(const Zari32f* src, Zari32f* dst, int p, int M, const Zari32fc* dir,
                              const Zari32fc* tw, Zari32f* scratch);

// The real odd-length plan of n = N (header's factors as the factor rule wrote them): sizes
// (sets the header's workSize) and builder, which ownsGetSizeDftPrimeFact_32f_32f and
// ownsInitDftPrimeFact_32f_32f hand over to when the header's realOdd is set.
int ZB(ownsGetSizeDftPrimeFactR_32f)(DftSpec* header, int n, int* specSize, int* initSize);
void ZB(ownsInitDftPrimeFactR_32f)(DftSpec* spec, int n, const float* rootTable, int rootLength,
                                   Zari8u** specCursor);
// The unscaled drivers: N reals to their packed half spectrum (N floats of dst; dst[N] is not
// written) and back. src equals dst or is apart; work: the plan's work size, 64-byte aligned.
void ZB(ownsrDftFwd_PrimeFact_32f)(const DftSpec* spec, const Zari32f* src, Zari32f* dst, Zari32f* work);
void ZB(ownsrDftInv_PrimeFact_32f)(const DftSpec* spec, const Zari32f* src, Zari32f* dst, Zari32f* work);
ZARI_BUILD_END
