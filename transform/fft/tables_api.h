// Per-build table builders of the power-of-two FFTs (see api.h for why there is no include
// guard). Every builder writes its table at the destination and returns the first multiple of
// 64 at or behind the table's end, or the destination itself when it writes nothing.
#include "fft/tables_spec.h"

ZARI_BUILD_BEGIN
// sin(2*pi*k/1024), k = 0..256: the quarter-wave sine table of order 10, read directly by the
// builders of the orders up to 10.
extern const double _fft_fix_twiddle_table_64f[260];
extern const float _fft_fix_twiddle_table_32f[264];

void* ZOWNS(initTabTwdBase_64f)(int m, double* dst);
void* ZOWNS(initTabTwdBase_32f)(int m, float* dst);

void* ZOWNS(initTabTwd_L1_64f)(int m, const double* sine, int mb, double* dst);
void* ZOWNS(initTabTwd_L1_32f)(int m, const float* sine, int mb, float* dst);

void* ZOWNS(initTabTwdRealRec_64f)(int m, const double* sine, int mb, double* dst);
void* ZOWNS(initTabTwdCcsRec_64f)(int m, const double* sine, int mb, double* dst);
void* ZOWNS(initTabTwdRealRec_32f)(int m, const float* sine, int mb, float* dst);
void* ZOWNS(initTabTwdCcsRec_32f)(int m, const float* sine, int mb, float* dst);

void* ZOWNS(initTabBitRevNorm)(int m, int32_t* dst);
void* ZOWNS(initTabBitRev)(int m, int32_t* dst);
void* ZOWNS(initTabBitRevLarge)(int m, int tile_bits, int32_t* dst);

// The blocked large FFT of complex doubles (fft64) and complex floats (fft32): its block-order
// tables (entry m - 9 for the complex orders 9..32) and its level tables.
namespace fft64 {
extern const int32_t _tbl_blk_order[24];
extern const int32_t _tbl_buf_order[24];
void* ZB(initTabTwd_Step)(FftTableFields* spec, int m, const double* sine, int mb, int depth,
                          void* dst);
// A size that does not fit in 32 bits comes back as -1.
void ZB(getSizeTwd_Step)(int m, int depth, int* spec_bytes, int* init_bytes, int* work_bytes);
}  // namespace fft64
namespace fft32 {
extern const int32_t _tbl_blk_order[24];
extern const int32_t _tbl_buf_order[24];
void* ZB(initTabTwd_Step)(FftTableFields* spec, int m, const float* sine, int mb, int depth,
                          void* dst);
void ZB(getSizeTwd_Step)(int m, int depth, int* spec_bytes, int* init_bytes, int* work_bytes);
}  // namespace fft32
ZARI_BUILD_END
