// The tables every sine and cosine kernel of a build reads: the windows of the bits of 1/pi and
// the tables of sines and cosines. One copy per build (sincos_data.cpp), shared by the kernels of
// every accuracy class. A per-build header: it opens the build's namespace itself.
#ifndef ZARI_VM_SINCOS_DATA_H
#define ZARI_VM_SINCOS_DATA_H

#include <cstdint>

#include "core/build.h"

ZARI_BUILD_BEGIN
namespace vm {

// Single precision: floor(2^(e - 55) / pi) mod 2^96 per biased exponent e, high word first; and
// per angle 2*pi*j/256 the float bit patterns cosRest, sinHi, sinLo, cosPow2. The cosine's table
// is the same rows a quarter turn (64 rows) on.
extern const uint32_t kWindow32[256][3];
extern const uint32_t kSinTable32[256][4];

// Double precision: floor(2^(E - 884) / pi) mod 2^192 per biased exponent E; per angle
// j*pi/256 the double bit patterns cosRest, cosPow2, sinHi, sinLo; and the pi/16 tables of the
// avx512 form.
extern const uint64_t kWindow64[2048][3];
extern const uint64_t kSinTable64[512][4];
extern const uint64_t kSixteenthSin[16];
extern const uint64_t kSixteenthCos[16];
extern const uint64_t kSixteenthLow[16];

}  // namespace vm
ZARI_BUILD_END

#endif
