// The tables every sine and cosine kernel of a build reads: the windows of the bits of 1/pi, the
// tables of sines and cosines, and the tables of the scalar step of the enhanced-performance
// double kernels. One copy per build (sincos_data.cpp), shared by the kernels of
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

// The enhanced-performance double kernels' scalar step (sincos_ep_step_64f.h), double bit
// patterns throughout. Its function tables (__zvmdSinHATab and __zvmdCosHATab; C++ reserves
// names with a double underscore, hence the names below): per angle i*pi/32 the four words
// slopeLo, valueHi, valueLo, slopeHi (cos = slopeHi + slopeLo with slopeHi a power of two,
// sin = valueHi + valueLo with valueLo cut to 24 bits); the cosine's row is the sine's a
// quarter turn on, and both tables hold the same rows. Then the constants of the reduction by
// pi/32 and of the two Taylor polynomials, and what each function's tiny path reads.
struct EpSteps64 {
  uint64_t inv_step, shifter;  // 32/pi; 1.5 * 2^52
  uint64_t w1, w2, w3;         // pi/32 in 31 bits, the next 32, the rest
  uint64_t s1, s2, s3, s4;     // -1/3!, 1/5!, -1/7!, 1/9!
  uint64_t k1, k2, k3, k4;     // -1/2!, 1/4!, -1/6!, 1/8!
};
struct EpSinTable64 {
  uint64_t row[64][4];
  EpSteps64 c;
  struct {
    uint64_t two55, two_minus55, one, zero, inf;  // one and inf are not read
  } tail;
};
struct EpCosTable64 {
  uint64_t row[64][4];
  EpSteps64 c;
  struct {
    uint64_t one, zero, inf;  // inf is not read
  } tail;
};
// The first reduction's table (__zvmReductionTab). The high parts of each split of pi/4 are
// short, so their products with the step's integers are exact; g[k] (k = 1..49) is the k-th
// run of 25 bits of 4/pi scaled by 2^(201 - 25k), so that g[1] + g[2] + ... = (4/pi) * 2^200,
// each exact in a double.
struct EpReduction64 {
  uint64_t odd[2];           // 0, -1: the correction of an odd octant count, by its parity
  uint64_t sign[2];          // 1, -1: by the sign bit
  uint64_t split[2];         // 1.5 * 2^26, 2^27 (not read)
  uint64_t pi4[2];           // pi/4 in 23 bits, and the rest (PH, PL)
  uint64_t four_over_pi[2];  // 4/pi, 4096 (not read)
  uint64_t u[4];             // pi/4 in 27, 28 and 27 bits, and the rest
  uint64_t v[5];             // pi/4 in 20, 21, 20 and 20 bits, and the rest
  uint64_t all_ones[1];
  uint64_t g[50];
  uint64_t zeros[6];
};
extern const EpSinTable64 kEpSinTable64;
extern const EpCosTable64 kEpCosTable64;
extern const EpReduction64 kEpReduction64;

}  // namespace vm
ZARI_BUILD_END

#endif
