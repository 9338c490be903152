// Per-build radix-11 and radix-13 passes of the mixed-radix engine (no include guard: see api.h).
// Each takes count blocks of p rows of M values (count 0: the final pass of a length that 4
// divides, one block of split-block rows written back interleaved), multiplies rows 1 .. p-1 by
// the stage twiddles (their conjugates in the inverse) and replaces every column by its p-point
// DFT, unscaled. src may equal dst. Calls outside the drivers' contract (count < 0, M < 1,
// count 0 with M not a multiple of 4) write nothing.
ZARI_BUILD_BEGIN
void ZB(ownscDftFwd_Fact11_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(ownscDftInv_Fact11_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(ownscDftFwd_Fact13_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(ownscDftInv_Fact13_32fc)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);

// Column kernels of the 128-bit builds (only sse3 and sse42 define them): four split-block
// columns per step for M % 4 == 0 (_4a: src and dst 16-byte aligned; _4m: any alignment), two
// aligned interleaved columns per step for M % 4 == 2 (_2a). An M of another shape writes nothing.
void ZB(cDftFwd_Fact11_4a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftFwd_Fact11_4m)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftInv_Fact11_4a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftInv_Fact11_4m)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftInv_Fact11_2a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftFwd_Fact13_4a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftFwd_Fact13_4m)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftFwd_Fact13_2a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftInv_Fact13_4a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftInv_Fact13_4m)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
void ZB(cDftInv_Fact13_2a)(const Zari32fc* src, Zari32fc* dst, int M, int count, const float* twiddles);
ZARI_BUILD_END
