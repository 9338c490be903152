// Per-build bit-reversal permutations (see api.h for why there is no include guard). Element k
// of the result is element rev_m(k) of the input, n = 2^m. Routines with 1 in the name work in
// place, with 2 from a source to a destination that must not overlap it. The swap-pair routines
// (_4, _8, _16, *_Blk) read the swap-pair list of order m, the others the Norm index table.
#include "fft/tables_spec.h"

ZARI_BUILD_BEGIN
void ZOWNS(BitRev1_C)(Zari32fc* data, int64_t n, const int32_t* table);
void ZOWNS(BitRev2_C)(const Zari32fc* src, Zari32fc* dst, int64_t n, const int32_t* table);
void ZOWNS(BitRev1_Z)(Zari64fc* data, int64_t n, const int32_t* table);
void ZOWNS(BitRev2_Z)(const Zari64fc* src, Zari64fc* dst, int64_t n, const int32_t* table);
void ZOWNS(BitRev1_S)(Zari32f* data, int64_t n, const int32_t* table);
void ZOWNS(BitRev2_S)(const Zari32f* src, Zari32f* dst, int64_t n, const int32_t* table);
void ZOWNS(BitRev1_D)(Zari64f* data, int64_t n, const int32_t* table);
void ZOWNS(BitRev2_D)(const Zari64f* src, Zari64f* dst, int64_t n, const int32_t* table);

void ZOWNS(BitRev1_4)(void* data, int64_t n, const int32_t* list);
void ZOWNS(BitRev2_4)(const void* src, void* dst, int64_t n, const int32_t* list);
void ZOWNS(BitRev1_8)(void* data, int64_t n, const int32_t* list);
void ZOWNS(BitRev2_8)(const void* src, void* dst, int64_t n, const int32_t* list);
// sse3 only: the 16-byte elements of its double-precision transforms.
void ZOWNS(BitRev1_16)(void* data, int n, const int32_t* list);
void ZOWNS(BitRev2_16)(const void* src, void* dst, int n, const int32_t* list);

// One square tile of the blocked large FFT, in place.
void ZOWNS(sBitRev1_Blk)(Zari32f* tile, int64_t n, const int32_t* list);
void ZOWNS(dBitRev1_Blk)(Zari64f* tile, int64_t n, const int32_t* list);
void ZOWNS(cBitRev1_Blk)(Zari32fc* tile, int64_t n, const int32_t* list);
void ZOWNS(zBitRev1_Blk)(Zari64fc* tile, int64_t n, const int32_t* list);
ZARI_BUILD_END
