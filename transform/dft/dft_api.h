// Per-build DFT of any length: the public operations, the root and direct-DFT tables, the
// direct DFTs, the real-spectrum recombination, the mixed-radix engine and the chirp-z DFT
// (no include guard: see api.h). Inner routines check nothing and report nothing unless they
// return a status; the public operations have validated everything before.
#include "dft/dft_spec.h"

ZARI_BUILD_BEGIN
ZariStatus ZB(zariDFTGetSize_R_32f)(int len, int flag, int hint, int* specSize, int* initSize, int* workSize);
ZariStatus ZB(zariDFTGetSize_C_32fc)(int len, int flag, int hint, int* specSize, int* initSize, int* workSize);
ZariStatus ZB(zariDFTInit_R_32f)(int len, int flag, int hint, Zari8u* spec, Zari8u* initBuffer);
ZariStatus ZB(zariDFTInit_C_32fc)(int len, int flag, int hint, Zari8u* spec, Zari8u* initBuffer);
ZariStatus ZB(zariDFTFwd_RToCCS_32f)(const Zari32f* src, Zari32f* dst, const Zari8u* spec, Zari8u* work);
ZariStatus ZB(zariDFTInv_CCSToR_32f)(const Zari32f* src, Zari32f* dst, const Zari8u* spec, Zari8u* work);
ZariStatus ZB(zariDFTFwd_CToC_32fc)(const Zari32fc* src, Zari32fc* dst, const Zari8u* spec, Zari8u* work);
ZariStatus ZB(zariDFTInv_CToC_32fc)(const Zari32fc* src, Zari32fc* dst, const Zari8u* spec, Zari8u* work);

// Root table of N: entry k = e^(-2 pi i k/N) as (cos, -sin) floats, at the first 64-byte
// boundary of mem; returns the end of its N entries.
int ZB(ownsGetSizeTabDftBase_32f)(int N);
Zari8u* ZB(ownsInitTabDftBase_32f)(int N, Zari8u* mem);
// Direct-DFT table of n: n roots taken with stride rootLength/n, then 2n ints 2*(m mod n).
int ZB(ownsGetSizeTabDftDir_32f)(int n);
Zari8u* ZB(ownsInitTabDftDir_32f)(int n, const float* rootTable, int rootLength, Zari8u* mem);
// Direct DFTs, O(n^2) by symmetric pairs; work: 16-byte aligned, 8n bytes (complex) or 4n.
// direction 1 is forward, any other value inverse. src may equal dst.
void ZB(ownscDft_Dir_32fc)(const Zari32fc* src, Zari32fc* dst, int n, int direction, const float* dirTable,
                           Zari8u* work);
void ZB(ownsrDftFwd_Dir_32f)(const Zari32f* src, Zari32f* dst, int n, const float* dirTable, Zari8u* work);
void ZB(ownsrDftInv_Dir_32f)(const Zari32f* src, Zari32f* dst, int n, const float* dirTable, Zari8u* work);
// n/4 groups of (4 real parts, 4 imaginary parts) to interleaved values, in place.
void ZB(ownscDftReord_32fc)(Zari32fc* data, int n);

// Recombination tables of an even real length N (ceil(N/4) entries) and the recombinations of
// the half-length complex spectrum (M = N/2 values) into Perm and back.
int ZB(ownsGetSizeTabDftFwdRec_32f)(int N);
int ZB(ownsGetSizeTabDftInvRec_32f)(int N);
Zari8u* ZB(ownsInitTabDftFwdRec_32f)(int N, const float* rootTable, Zari8u* mem);
Zari8u* ZB(ownsInitTabDftInvRec_32f)(int N, const float* rootTable, Zari8u* mem);
void ZB(ownsrDftFwdRecombine_32f)(Zari32f* data, int M, const float* table);
void ZB(ownsrDftInvRecombine_32f)(const Zari32f* src, Zari32f* dst, int M, const float* table);

// Factor rule of the size query and the initialisation: writes the factors into the stage
// records and lastStage; 1 when the mixed-radix plan serves n.
int ZB(ownsFactorDft)(int n, DftSpec* header);
// Mixed-radix plan: sizes (orders the header's factors as the builder does and sets its
// workSize), builder, and the unscaled drivers of n complex points (src may equal dst).
int ZB(ownsGetSizeDftPrimeFact_32f_32f)(DftSpec* header, int n, int length, int* specSize, int* initSize);
void ZB(ownsInitDftPrimeFact_32f_32f)(DftSpec* spec, int n, const float* rootTable, int rootLength,
                                      Zari8u** specCursor, Zari8u** initCursor);
void ZB(ownscDftFwd_PrimeFact_32fc)(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, Zari8u* work);
void ZB(ownscDftInv_PrimeFact_32fc)(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, Zari8u* work);
// One stage of any factor p: count blocks of p rows of M values (count 0: one block whose
// split-block rows become interleaved output); scratch of 4p complex values.
void ZB(ownscDftFwd_Fact_32fc)(const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* dirTable,
                               const float* twiddles, Zari32fc* scratch);
void ZB(ownscDftInv_Fact_32fc)(const Zari32fc* src, Zari32fc* dst, int p, int M, int count, const float* dirTable,
                               const float* twiddles, Zari32fc* scratch);
// A dedicated radix pass: the stage of factor p over count blocks of p rows of M values, with the
// stage twiddle table in the arrangement of the factors up to 13; count 0 as for the generic
// pass. The engine asks ownsDftRadixPass for the pass of a factor and direction, and runs the
// generic pass where it answers null.
typedef void (*DftRadixPass)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
DftRadixPass ZB(ownsDftRadixPass)(int p, int inverse);
// The dedicated passes of the factors 2 to 7 (6: the lone 2 and a 3 of the factor rule).
#define ZARI_DFT_RADIX_DECLARE(P)                                                                  \
  void ZB(ownscDftFwd_Fact##P##_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles); \
  void ZB(ownscDftInv_Fact##P##_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
ZARI_DFT_RADIX_DECLARE(2)
ZARI_DFT_RADIX_DECLARE(3)
ZARI_DFT_RADIX_DECLARE(4)
ZARI_DFT_RADIX_DECLARE(5)
ZARI_DFT_RADIX_DECLARE(6)
ZARI_DFT_RADIX_DECLARE(7)
#undef ZARI_DFT_RADIX_DECLARE
// Two neighbouring stages of split-block rows in one sweep: the outer stage (factor outer, rows
// of M values, its twiddles) over the inner one (factor inner, rows of M/inner values, its
// twiddles innerTwiddles), with the pass contract of the outer stage and the results of the two
// passes; M/inner must be a multiple of 4. Null where the pair has no fused pass.
typedef void (*DftPairPass)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles,
                            const float* innerTwiddles);
DftPairPass ZB(ownsDftPairPass)(int outer, int inner, int inverse);

// Chirp-z DFT of n points through an inner complex DFT of chirpLength points.
int ZB(ownsDftConvLength)(int n);
ZariStatus ZB(ownsGetSizeDftConv_32f)(DftSpec* header, int n, int rootLength, int* specSize, int* initSize,
                                      int* workSize);
ZariStatus ZB(ownsInitDftConv_32f)(DftSpec* spec, int n, const float* rootTable, int rootLength, Zari8u* specMemory,
                                   Zari8u* initMemory);
ZariStatus ZB(ownscDft_Conv_32fc)(const DftSpec* spec, const Zari32fc* src, Zari32fc* dst, int n, int direction,
                                  Zari8u* work);
ZariStatus ZB(ownsrDftFwd_Conv_32f)(const DftSpec* spec, const Zari32f* src, Zari32f* dst, Zari8u* work);
ZariStatus ZB(ownsrDftInv_Conv_32f)(const DftSpec* spec, const Zari32f* src, Zari32f* dst, Zari8u* work);
ZARI_BUILD_END
