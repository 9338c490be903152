// Copy, byte fill and zero fill of builds sse3 and sse42, with their own estimate of the largest
// cache from identification leaf 2: these builds may run before anything has asked for the
// cache size, and the estimate only decides speed, never the bytes written.
#include "core/build.h"

#if defined(ZARI_BUILD_SSE3) || defined(ZARI_BUILD_SSE42)

#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "api.h"
#include "core/frame.h"

ZARI_BUILD_BEGIN
namespace {

using u8 = Zari8u;

// Descriptor byte and size code; size = (code >> 4) << ((code & 15) + 18). The caches of
// 512 KiB and more, largest first, so the first match is the largest cache named.
struct CacheRow {
  u8 descriptor, code;
};
constexpr CacheRow TableCacheSize[] = {
    {0xEC, 0xC3}, {0xEB, 0x93}, {0x4D, 0x16}, {0xEA, 0x34}, {0x4C, 0x34}, {0xE4, 0x15},
    {0xDE, 0x15}, {0x4B, 0x15}, {0x47, 0x15}, {0x4E, 0x33}, {0x4A, 0x33}, {0xE3, 0x14},
    {0xDD, 0x14}, {0xD8, 0x14}, {0x49, 0x14}, {0x29, 0x14}, {0x46, 0x14}, {0x48, 0x32},
    {0xE2, 0x13}, {0xDC, 0x13}, {0xD7, 0x13}, {0xD2, 0x13}, {0x25, 0x13}, {0x7D, 0x13},
    {0x85, 0x13}, {0x45, 0x13}, {0xD6, 0x12}, {0xD1, 0x12}, {0x23, 0x12}, {0x87, 0x12},
    {0x7C, 0x12}, {0x78, 0x12}, {0x84, 0x12}, {0x44, 0x12}, {0xD0, 0x11}, {0x22, 0x11},
    {0x7B, 0x11}, {0x80, 0x11}, {0x86, 0x11}, {0x3E, 0x11}, {0x7F, 0x11}, {0x83, 0x11},
    {0x43, 0x11}, {0, 0}};
static_assert(sizeof TableCacheSize / sizeof TableCacheSize[0] == 44, "43 rows and the end");

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

template <int N>
inline void move(const u8* s, u8* d) {
  std::memcpy(d, s, N);
}

// The estimate is taken afresh on every large call, so a test may change the answer between
// calls; 0 stands for unknown.
int estimate() { return ZB(ownsCacheEstimate)(); }

// ---- sse3 copy ----------------------------------------------------------------------------

// Below 16 bytes: the bits of the length, the last one to three bytes from the end.
inline void copy_below16(const u8* s, u8* d, std::size_t n) {
  if (n & 8) { move<8>(s, d); s += 8; d += 8; }
  if (n & 4) { move<4>(s, d); s += 4; d += 4; }
  for (std::size_t k = n & 3; k > 0; --k) d[k - 1] = s[k - 1];
}

#if defined(ZARI_BUILD_SSE3)
// 8-byte halves: an unaligned 16-byte load costs more than two 8-byte loads on the processors
// this build is for.
inline __m128i load_halves(const u8* p) {
  int64_t lo, hi;
  std::memcpy(&lo, p, 8);
  std::memcpy(&hi, p + 8, 8);
  return _mm_set_epi64x(hi, lo);
}

// Below 128 bytes, destination aligned.
inline void copy_below128(const u8* s, u8* d, std::size_t n) {
  for (std::size_t piece = 64; piece >= 16; piece >>= 1) {
    if (!(n & piece)) continue;
    for (std::size_t i = 0; i < piece; i += 16)
      _mm_store_si128(reinterpret_cast<__m128i*>(d + i), load_halves(s + i));
    s += piece;
    d += piece;
  }
  copy_below16(s, d, n & 15);
}

template <bool AlignedSrc>
void copy_blocks128(const u8* s, u8* d, std::size_t n) {
  for (; n >= 128; n -= 128, s += 128, d += 128)
    for (int i = 0; i < 128; i += 16) {
      const __m128i* p = reinterpret_cast<const __m128i*>(s + i);
      _mm_store_si128(reinterpret_cast<__m128i*>(d + i),
                      AlignedSrc ? _mm_load_si128(p) : _mm_loadu_si128(p));
    }
  copy_below128(s, d, n);
}

void copy_sse3(const u8* s, u8* d, std::size_t n) {
  if (n < 16) return copy_below16(s, d, n);
  if (addr(d) & 1) { move<1>(s, d); s += 1; d += 1; n -= 1; }
  if (addr(d) & 2) { move<2>(s, d); s += 2; d += 2; n -= 2; }
  if (addr(d) & 4) { move<4>(s, d); s += 4; d += 4; n -= 4; }
  if (addr(d) & 8) { move<8>(s, d); s += 8; d += 8; n -= 8; }
  if (n < 128) return copy_below128(s, d, n);
  int est;
  if (n > 131072 && (est = estimate()) > 0 && n > std::size_t(est) / 2) {
    for (; n >= 16; n -= 16, s += 16, d += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(d),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    _mm_sfence();
    return copy_below16(s, d, n);
  }
  if (addr(s) & 15)
    copy_blocks128<false>(s, d, n);
  else
    copy_blocks128<true>(s, d, n);
}
#endif

// ---- sse42 copy ---------------------------------------------------------------------------

#if defined(ZARI_BUILD_SSE42)
inline __m128i loadu(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i loada(const u8* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeu(u8* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void storea(u8* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }

// Below 64 bytes: 32, 16, 8 and 4 bytes from the start, the last one to three from the end.
inline void copy_below64(const u8* s, u8* d, std::size_t n) {
  if (n & 32) { storeu(d, loadu(s)); storeu(d + 16, loadu(s + 16)); s += 32; d += 32; }
  if (n & 16) { storeu(d, loadu(s)); s += 16; d += 16; }
  copy_below16(s, d, n & 15);
}

// Touches one byte of every 64-byte line so that the lines are on their way in before the
// streaming stores need them.
inline void touch_lines(const u8* s, std::size_t n, bool from_end) {
  unsigned sink = 0;
  if (from_end) {
    for (std::size_t i = n; i > 0; i = i > 64 ? i - 64 : 0) sink += *(volatile const u8*)(s + i - 1);
  } else {
    for (std::size_t i = 0; i < n; i += 64) sink += *(volatile const u8*)(s + i);
  }
  __asm__ volatile("" : : "r"(sink));
}

void copy_streaming(const u8* s, u8* d, std::size_t n) {
  constexpr std::size_t kChunk = 256 * 1024;
  while (n >= 16) {
    const std::size_t chunk = n >= kChunk ? kChunk : n & ~std::size_t(15);
    touch_lines(s, chunk, chunk < kChunk);
    for (std::size_t i = 0; i < chunk; i += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), loadu(s + i));
    s += chunk;
    d += chunk;
    n -= chunk;
  }
  _mm_sfence();
  copy_below16(s, d, n);
}

// Both 16-byte aligned. The direction keeps the loads of one block from waiting on the stores
// of the one before when the two page offsets nearly coincide (4 KiB aliasing).
void copy_aligned(const u8* s, u8* d, std::size_t n) {
  const long off = long(addr(s) & 4095) - long(addr(d) & 4095);
  if ((off > 0 && off <= 160) || off < -3936) {
    for (; n >= 64; n -= 64, s += 64, d += 64)
      for (int i = 0; i < 64; i += 16) storea(d + i, loada(s + i));
    if (n & 32) { storea(d, loada(s)); storea(d + 16, loada(s + 16)); s += 32; d += 32; }
    if (n & 16) { storea(d, loada(s)); s += 16; d += 16; }
    if (n & 8) { move<8>(s, d); s += 8; d += 8; }
    if (n & 4) { move<4>(s, d); s += 4; d += 4; }
    if (n & 2) { move<2>(s, d); s += 2; d += 2; }
    if (n & 1) move<1>(s, d);
    return;
  }
  if (n & 1) { n -= 1; move<1>(s + n, d + n); }
  if (n & 2) { n -= 2; move<2>(s + n, d + n); }
  if (n & 4) { n -= 4; move<4>(s + n, d + n); }
  if (n & 8) { n -= 8; move<8>(s + n, d + n); }
  if (n & 16) { n -= 16; storea(d + n, loada(s + n)); }
  if (n & 32) { n -= 32; storea(d + n + 16, loada(s + n + 16)); storea(d + n, loada(s + n)); }
  while (n > 0) {
    n -= 64;
    for (int i = 48; i >= 0; i -= 16) storea(d + n + i, loada(s + n + i));
  }
}

// Any source, aligned destination: 64-byte blocks of unaligned loads.
void copy_unaligned_src(const u8* s, u8* d, std::size_t n) {
  for (; n >= 64; n -= 64, s += 64, d += 64)
    for (int i = 0; i < 64; i += 16) storea(d + i, loadu(s + i));
  copy_below64(s, d, n);
}

// A source 4, 8 or 12 bytes past a 16-byte boundary, read with aligned loads joined by a byte
// shift. Every aligned load lies inside the source: the first one starts at the first boundary
// after the leading unaligned move, and a block runs only while 80 bytes remain, which covers
// the look-ahead load that ends at most 76 bytes past the block's start.
template <int Shift>
void copy_realigned(const u8* s, u8* d, std::size_t n) {
  storea(d, loadu(s));
  s += 16;
  d += 16;
  n -= 16;
  if (n >= 80) {
    const u8* a = s - Shift;
    __m128i prev = loada(a);
    for (; n >= 80; n -= 64, a += 64, s += 64, d += 64) {
      const __m128i v1 = loada(a + 16), v2 = loada(a + 32), v3 = loada(a + 48), v4 = loada(a + 64);
      storea(d, _mm_alignr_epi8(v1, prev, Shift));
      storea(d + 16, _mm_alignr_epi8(v2, v1, Shift));
      storea(d + 32, _mm_alignr_epi8(v3, v2, Shift));
      storea(d + 48, _mm_alignr_epi8(v4, v3, Shift));
      prev = v4;
    }
  }
  copy_unaligned_src(s, d, n);
}

void copy_by_source(const u8* s, u8* d, std::size_t n) {
  switch (addr(s) & 15) {
    case 0: return copy_aligned(s, d, n);
    case 4: return copy_realigned<4>(s, d, n);
    case 8: return copy_realigned<8>(s, d, n);
    case 12: return copy_realigned<12>(s, d, n);
    default: return copy_unaligned_src(s, d, n);
  }
}

inline bool large(std::size_t n) {
  int est;
  return n >= 1048576 && (est = estimate()) > 0 && n >= std::size_t(est) / 2;
}

void copy_sse42(const u8* s, u8* d, std::size_t n) {
  if (n < 64) return copy_below64(s, d, n);
  if (addr(d) & 15) {
    storeu(d, loadu(s));
    const std::size_t skip = 16 - (addr(d) & 15);
    s += skip;
    d += skip;
    n -= skip;
    if (n < 64) return copy_below64(s, d, n);
    if (!(addr(s) & 15)) return copy_aligned(s, d, n);
  }
  if (large(n)) return copy_streaming(s, d, n);
  copy_by_source(s, d, n);
}
#endif

// ---- fills ------------------------------------------------------------------------------

// Below 16 bytes, as overlapping pairs of stores.
inline void fill_below16(u8* d, std::size_t n, uint64_t v8) {
  const uint32_t v4 = uint32_t(v8);
  if (n >= 8) {
    std::memcpy(d, &v8, 8);
    std::memcpy(d + n - 8, &v8, 8);
  } else if (n >= 4) {
    std::memcpy(d, &v4, 4);
    std::memcpy(d + n - 4, &v4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = u8(v8);
  }
}

// Destination 16-byte aligned, below 64 bytes.
inline void fill_below64(u8* d, std::size_t n, __m128i v16, uint64_t v8) {
  for (; n >= 16; n -= 16, d += 16) _mm_store_si128(reinterpret_cast<__m128i*>(d), v16);
  fill_below16(d, n, v8);
}

void fill(u8* d, std::size_t n, u8 byte) {
  const uint64_t v8 = 0x0101010101010101ull * byte;
  const __m128i v16 = _mm_set1_epi64x(int64_t(v8));
  if (n < 16) return fill_below16(d, n, v8);
  if (addr(d) & 1) { std::memcpy(d, &v8, 1); d += 1; n -= 1; }
  if (addr(d) & 2) { std::memcpy(d, &v8, 2); d += 2; n -= 2; }
  if (addr(d) & 4) { std::memcpy(d, &v8, 4); d += 4; n -= 4; }
  if (addr(d) & 8) { std::memcpy(d, &v8, 8); d += 8; n -= 8; }
  if (n < 64) return fill_below64(d, n, v16, v8);
  int est;
  if (n > 524288 && (est = estimate()) > 0 && n >= std::size_t(est)) {
    for (; n >= 16; n -= 16, d += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(d), v16);
    _mm_sfence();
    return fill_below16(d, n, v8);
  }
  for (; n >= 64; n -= 64, d += 64)
    for (int i = 0; i < 64; i += 16) _mm_store_si128(reinterpret_cast<__m128i*>(d + i), v16);
  fill_below64(d, n, v16, v8);
}

}  // namespace

int ZB(ownsCacheEstimate)() {
  uint32_t r[4];
  ownGetReg(r, 0, 0);
  if (std::memcmp(&r[1], "Genu", 4) != 0 || std::memcmp(&r[3], "ineI", 4) != 0 ||
      std::memcmp(&r[2], "ntel", 4) != 0)
    return 0;
  ownGetReg(r, 2, 0);
  if ((r[0] & 0xFF) != 1) return 0;
  u8 bytes[15];
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t reg = (r[i] >> 31) ? 0 : r[i];
    if (reg == 0) continue;
    for (int b = i == 0 ? 1 : 0; b < 4; ++b) bytes[count++] = u8(reg >> (8 * b));
  }
  for (const CacheRow* row = TableCacheSize; row->descriptor != 0; ++row)
    for (int i = 0; i < count; ++i)
      if (bytes[i] == row->descriptor) return (row->code >> 4) << ((row->code & 15) + 18);
  return 0;
}

void ZB(ownsCopy_8u)(const Zari8u* pSrc, Zari8u* pDst, int len) {
#if defined(ZARI_BUILD_SSE3)
  copy_sse3(pSrc, pDst, std::size_t(len));
#else
  copy_sse42(pSrc, pDst, std::size_t(len));
#endif
}

void ZB(ownsSet_8u_M7)(const Zari8u* pVal, Zari8u* pDst, int len) { fill(pDst, std::size_t(len), *pVal); }

void ZB(ownsSet_8u)(Zari8u val, Zari8u* pDst, int len) { ZB(ownsSet_8u_M7)(&val, pDst, len); }

void ZB(ownsZero_8u)(Zari8u* pDst, int len) { fill(pDst, std::size_t(len), 0); }

ZARI_BUILD_END

#endif
