// Copy, byte fill and zero fill of builds avx, avx2 and avx512: 32-byte units, and for lengths
// beyond the caches either streaming stores or the processor's string instructions, which move
// large blocks faster than any loop of ours once the data no longer fits.
#include "core/build.h"

#if defined(ZARI_BUILD_AVX) || defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)

#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <x86intrin.h>  // __readeflags: clang keeps it out of immintrin.h

#include "api.h"

ZARI_BUILD_BEGIN
namespace {

using u8 = Zari8u;

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
inline __m256i loadu32(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline __m256i loada32(const u8* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
inline void storeu32(u8* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline void storea32(u8* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
inline __m128i loadu16(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i loada16(const u8* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storea16(u8* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }

// Below 256 bytes: one move per set bit of the length.
inline void copy_ladder(const u8* s, u8* d, std::size_t n) {
  for (std::size_t piece = 128; piece >= 32; piece >>= 1) {
    if (!(n & piece)) continue;
    for (std::size_t i = 0; i < piece; i += 32) storeu32(d + i, loadu32(s + i));
    s += piece;
    d += piece;
  }
  if (n & 16) { std::memcpy(d, s, 16); s += 16; d += 16; }
  if (n & 8) { std::memcpy(d, s, 8); s += 8; d += 8; }
  if (n & 4) { std::memcpy(d, s, 4); s += 4; d += 4; }
  if (n & 2) { std::memcpy(d, s, 2); s += 2; d += 2; }
  if (n & 1) *d = *s;
}

// From the end in 64-byte blocks; the destination is 32-byte aligned. A ragged end is covered
// first by one unaligned 64-byte move that overlaps the blocks.
template <bool AlignedSrc>
void copy_backward(const u8* s, u8* d, std::size_t n) {
  if (n & 63) {
    storeu32(d + n - 64, loadu32(s + n - 64));
    storeu32(d + n - 32, loadu32(s + n - 32));
    n &= ~std::size_t(63);
  }
  while (n > 0) {
    n -= 64;
    for (int i = 48; i >= 0; i -= 16)
      storea16(d + n + i, AlignedSrc ? loada16(s + n + i) : loadu16(s + n + i));
  }
}

void copy_e9(const u8* s, u8* d, std::size_t n) {
  if (n < 256) return copy_ladder(s, d, n);
  if (addr(d) & 31) {
    storeu32(d, loadu32(s));
    const std::size_t skip = 32 - (addr(d) & 31);
    s += skip;
    d += skip;
    n -= skip;
  }
  if (n >= 16384) return (addr(s) & 31) ? copy_backward<false>(s, d, n) : copy_backward<true>(s, d, n);
  if (!(addr(s) & 31) || !(addr(s) & 15)) {
    const bool aligned = !(addr(s) & 31);
    for (; n >= 256; n -= 256, s += 256, d += 256)
      for (int i = 0; i < 256; i += 32) storea32(d + i, aligned ? loada32(s + i) : loadu32(s + i));
  } else {
    for (; n >= 64; n -= 64, s += 64, d += 64)
      for (int i = 0; i < 64; i += 16) storea16(d + i, loadu16(s + i));
  }
  copy_ladder(s, d, n);
}

// The string instructions run with the direction flag clear; a caller that had it set gets it
// back set. (No destructor doing this: a cleanup would need exception tables, and with them a
// symbol outside the build's namespace.)
inline bool clear_direction() {
  const bool was_set = (__readeflags() & 0x400) != 0;
  __asm__ volatile("cld" ::: "cc");
  return was_set;
}
inline void restore_direction(bool was_set) {
  if (was_set) __asm__ volatile("std" ::: "cc");
}

template <int Width>
inline void rep_movs(const u8*& s, u8*& d, std::size_t count) {
  if constexpr (Width == 8) __asm__ volatile("rep movsq" : "+S"(s), "+D"(d), "+c"(count) : : "memory");
  if constexpr (Width == 4) __asm__ volatile("rep movsl" : "+S"(s), "+D"(d), "+c"(count) : : "memory");
  if constexpr (Width == 2) __asm__ volatile("rep movsw" : "+S"(s), "+D"(d), "+c"(count) : : "memory");
  if constexpr (Width == 1) __asm__ volatile("rep movsb" : "+S"(s), "+D"(d), "+c"(count) : : "memory");
}

// Moves in the widest unit that the two addresses can share, after aligning the destination
// to it (only while the length leaves room for the aligning moves).
template <int Width>
void copy_rep(const u8* s, u8* d, std::size_t n) {
  if (n >= 8) {
    for (int piece = 1; piece < Width; piece <<= 1)
      if (addr(d) & piece) {
        std::memcpy(d, s, std::size_t(piece));
        s += piece;
        d += piece;
        n -= std::size_t(piece);
      }
  }
  rep_movs<Width>(s, d, n / Width);
  for (int piece = Width / 2; piece >= 1; piece >>= 1)
    if (n & std::size_t(piece)) {
      std::memcpy(d, s, std::size_t(piece));
      s += piece;
      d += piece;
    }
}

void copy_string(const u8* s, u8* d, std::size_t n) {
  const bool df = clear_direction();
  const std::uintptr_t x = addr(s) ^ addr(d);
  if (!(x & 7))
    copy_rep<8>(s, d, n);
  else if (!(x & 3))
    copy_rep<4>(s, d, n);
  else if (!(x & 1))
    copy_rep<2>(s, d, n);
  else
    copy_rep<1>(s, d, n);
  restore_direction(df);
}

// ---- fills ----------------------------------------------------------------------------------

// The element's pattern over 32 bytes; build avx512 broadcasts it with one instruction.
template <class E>
inline __m256i spread(E v) {
  if (sizeof(E) == 1) return _mm256_set1_epi8(char(v));
  if (sizeof(E) == 2) return _mm256_set1_epi16(short(v));
  return _mm256_set1_epi32(int(v));
}

// Below 256 bytes: one store per set bit of the length, down to the element size.
template <class E>
inline void fill_ladder(u8* d, std::size_t n, __m256i v) {
  for (std::size_t piece = 128; piece >= 32; piece >>= 1) {
    if (!(n & piece)) continue;
    for (std::size_t i = 0; i < piece; i += 32) storeu32(d + i, v);
    d += piece;
  }
  const __m128i v16 = _mm256_castsi256_si128(v);
  const uint64_t v8 = uint64_t(_mm_cvtsi128_si64(v16));
  if (n & 16) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v16); d += 16; }
  if (n & 8) { std::memcpy(d, &v8, 8); d += 8; }
  if (sizeof(E) <= 4 && (n & 4)) { std::memcpy(d, &v8, 4); d += 4; }
  if (sizeof(E) <= 2 && (n & 2)) { std::memcpy(d, &v8, 2); d += 2; }
  if (sizeof(E) == 1 && (n & 1)) std::memcpy(d, &v8, 1);
}

// n is a multiple of the element size and d aligned to it, so the 32-byte alignment step keeps
// the pattern in phase.
template <class E, bool BackwardWhenLarge>
void fill_e9(u8* d, std::size_t n, __m256i v) {
  if (n < 256) return fill_ladder<E>(d, n, v);
  if (addr(d) & 31) {
    storeu32(d, v);
    const std::size_t skip = 32 - (addr(d) & 31);
    d += skip;
    n -= skip;
  }
  if (BackwardWhenLarge && n >= 32768) {
    if (n & 63) {
      storeu32(d + n - 64, v);
      storeu32(d + n - 32, v);
      n &= ~std::size_t(63);
    }
    const __m128i v16 = _mm256_castsi256_si128(v);
    while (n > 0) {
      n -= 64;
      for (int i = 48; i >= 0; i -= 16) storea16(d + n + i, v16);
    }
    return;
  }
  for (; n >= 256; n -= 256, d += 256)
    for (int i = 0; i < 256; i += 32) storea32(d + i, v);
  fill_ladder<E>(d, n, v);
}

// Streaming stores for a fill larger than the cache, which would otherwise evict everything.
void fill_streaming(u8* d, std::size_t n, __m256i v) {
  if (addr(d) & 63) {
    storeu32(d, v);
    storeu32(d + 32, v);
    const std::size_t skip = 64 - (addr(d) & 63);
    d += skip;
    n -= skip;
  }
  for (; n >= 64; n -= 64, d += 64) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), v);
  }
  if (n & 32) { _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v); d += 32; }
  if (n & 16) { _mm_stream_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(v)); d += 16; }
  fill_ladder<u8>(d, n & 15, v);
  _mm_sfence();
}

}  // namespace

void ZB(ownsCopy_8u_E9)(const Zari8u* pSrc, Zari8u* pDst, int len) { copy_e9(pSrc, pDst, std::size_t(len)); }

void ZB(ownsCopy_8u_repE9)(const Zari8u* pSrc, Zari8u* pDst, int len) {
  copy_string(pSrc, pDst, std::size_t(len));
}

#if defined(ZARI_BUILD_AVX2) || defined(ZARI_BUILD_AVX512)
void ZB(ownsCopy_8u_nt)(const Zari8u* pSrc, Zari8u* pDst, int len) {
  for (int i = 0; i < len; i += 64) {
    const __m256i a = loadu32(pSrc + i), b = loadu32(pSrc + i + 32);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(pDst + i), a);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(pDst + i + 32), b);
  }
}

void ZB(ownsCopy_8u_inv)(const Zari8u* pSrc, Zari8u* pDst, int len) {
  for (int i = len - 64; i >= 0; i -= 64) {
    const __m256i a = loadu32(pSrc + i), b = loadu32(pSrc + i + 32);
    storea32(pDst + i + 32, b);
    storea32(pDst + i, a);
  }
}

void ZB(ownsCopy_8u_cache)(const Zari8u* pSrc, Zari8u* pDst, int len, int cacheSize) {
  const std::size_t n = std::size_t(len);
  if (n > 4194304 && cacheSize > 0 && n >= std::size_t(cacheSize) / 2) {
    const std::size_t head = (64 - (addr(pDst) & 63)) & 63;
    const std::size_t body = (n - head) & ~std::size_t(63);
    if (head) copy_e9(pSrc, pDst, head);
    ZB(ownsCopy_8u_nt)(pSrc + head, pDst + head, int(body));
    if (n - head - body) copy_e9(pSrc + head + body, pDst + head + body, n - head - body);
    _mm_sfence();
    return;
  }
  // A destination page offset just above the source's: forward loads would wait on the stores
  // just made to the same offsets (4 KiB aliasing), so copy from the end.
  const uint32_t d = uint32_t(addr(pDst) & 4095) - uint32_t(addr(pSrc) & 4095);
  if (d < 160) {
    const std::size_t tail = (addr(pDst) + n) & 63;
    const std::size_t body = (n - tail) & ~std::size_t(63);
    const std::size_t lead = n - tail - body;
    if (tail) copy_e9(pSrc + n - tail, pDst + n - tail, tail);
    ZB(ownsCopy_8u_inv)(pSrc + lead, pDst + lead, int(body));
    if (lead) copy_e9(pSrc, pDst, lead);
    return;
  }
  copy_string(pSrc, pDst, n);
}

void ZB(ownsCopy_8u)(const Zari8u* pSrc, Zari8u* pDst, int len) {
  int size = 0;
  const ZariStatus st = zarGetMaxCacheSizeB(&size);
  ZB(ownsCopy_8u_cache)(pSrc, pDst, len, st == statusOk ? size : 0);
}
#endif

void ZB(ownsSet_8u_E9)(Zari8u val, Zari8u* pDst, int len) {
  fill_e9<u8, true>(pDst, std::size_t(len), spread(val));
}

void ZB(ownsSet_8u_cache)(Zari8u val, Zari8u* pDst, int len, int cacheSize) {
  // The streaming path needs a whole 64-byte head; a length that small never exceeds a cache.
  if (cacheSize > 0 && len > cacheSize && len >= 128)
    return fill_streaming(pDst, std::size_t(len), spread(val));
  ZB(ownsSet_8u_E9)(val, pDst, len);
}

void ZB(ownsSet_8u)(Zari8u val, Zari8u* pDst, int len) {
  int size = 0;
  const ZariStatus st = zarGetMaxCacheSizeB(&size);
  ZB(ownsSet_8u_cache)(val, pDst, len, st == statusOk ? size : 0);
}

void ZB(ownsZero_8u_E9)(Zari8u* pDst, int len) {
  fill_e9<u8, false>(pDst, std::size_t(len), _mm256_setzero_si256());
}

void ZB(ownsZero_8u_repE9)(Zari8u* pDst, int len) {
  const bool df = clear_direction();
  std::size_t n = std::size_t(len);
  __asm__ volatile("rep stosb" : "+D"(pDst), "+c"(n) : "a"(0) : "memory");
  restore_direction(df);
}

void ZB(ownsZero_8u)(Zari8u* pDst, int len) {
  if (len <= 32768)
    ZB(ownsZero_8u_E9)(pDst, len);
  else
    ZB(ownsZero_8u_repE9)(pDst, len);
}

// A destination not aligned to its element would put the pattern out of phase with the
// aligned stores, so it is filled element by element.
void ZB(ownsSet_16u_E9)(uint16_t val, uint16_t* pDst, int len) {
  if (addr(pDst) & 1) {
    for (int i = 0; i < len; ++i) std::memcpy(reinterpret_cast<u8*>(pDst) + 2 * std::size_t(i), &val, 2);
    return;
  }
  fill_e9<uint16_t, true>(reinterpret_cast<u8*>(pDst), std::size_t(len) * 2, spread(val));
}

void ZB(ownsSet_32s_E9)(int32_t val, int32_t* pDst, int len) {
  if (addr(pDst) & 3) {
    for (int i = 0; i < len; ++i) std::memcpy(reinterpret_cast<u8*>(pDst) + 4 * std::size_t(i), &val, 4);
    return;
  }
  fill_e9<int32_t, true>(reinterpret_cast<u8*>(pDst), std::size_t(len) * 4, spread(val));
}

ZARI_BUILD_END

#endif
