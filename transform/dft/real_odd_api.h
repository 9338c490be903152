// Per-build real DFT of odd lengths: the kernels and the drivers of the real odd-length engine
// (no include guard: see api.h). Nothing here checks or reports anything; the public real DFT
// has validated its arguments and the plan is the spec's own.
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
ZARI_BUILD_END
