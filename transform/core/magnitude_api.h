// Per-build magnitude routines (see api.h for why there is no include guard). Not every build
// defines every kernel: `ownzariMagn_32fc32f` and the 16-bit-output kernels live in sse3,
// sse42 and avx; `ownzariMagn_32fc` and `ownzariSqrt16_32f` in avx2 and avx512; the split
// float and double, 16sc-to-float and 32-bit kernels in sse3 and sse42.
ZARI_BUILD_BEGIN
float ZB(zariSqrtOneF)(float x);

ZariStatus ZB(zariMagnitude_32fc)(const Zari32fc* src, Zari32f* dst, int len);

void ZB(ownzariMagn_32fc32f)(const Zari32fc* src, Zari32f* dst, int len);
void ZB(ownzariMagn_32fc)(const Zari32fc* src, Zari32f* dst, int len);
int ZB(ownzariSqrt16_32f)(const Zari32f* src, Zari32f* dst, int count);
void ZB(ownzariMagn_32f)(const Zari32f* re, const Zari32f* im, Zari32f* dst, int len);
void ZB(ownzariMagn_64f)(const Zari64f* re, const Zari64f* im, Zari64f* dst, int len);
void ZB(ownzariMagn_16sc32f)(const Zari16sc* src, Zari32f* dst, int len);
void ZB(ownzariMagn_16sc16s_Sfs_ASM)(const Zari16sc* src, int16_t* dst, int len, int scaleFactor);
void ZB(ownzariMagn_16s_Sfs_ASM)(const int16_t* re, const int16_t* im, int16_t* dst, int len,
                                  int scaleFactor);
void ZB(ownzariMagn_32sc32s_Sfs_ASM)(const Zari32sc* src, int32_t* dst, int len, int scaleFactor);
ZARI_BUILD_END
