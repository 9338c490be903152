// Bit-reversal permutations of 4-, 8- and 16-byte elements, driven by the swap-pair list or by
// the Norm index table. Elements move as whole units of 32-bit words, never as floating-point
// values, so every bit pattern (NaN payloads, signed zeros) arrives unchanged, and the data need
// only 4-byte alignment.
#include <cstdint>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
namespace {

template <int Words>
struct Elem {
  uint32_t w[Words];
};
using E4 = Elem<1>;
using E8 = Elem<2>;
using E16 = Elem<4>;

template <class E>
inline void swap_elems(E* x, int64_t a, int64_t b) {
  const E t = x[a];
  x[a] = x[b];
  x[b] = t;
}

// Counts below the smallest table (n < 8) need no table: 1 and 2 are their own reversal, 4
// exchanges its middle elements.
template <class E>
void tiny_in_place(E* x, int64_t n) {
  if (n == 4) swap_elems(x, 1, 2);
}
template <class E>
void tiny_copy(const E* s, E* d, int64_t n) {
  if (n <= 0) return;
  d[0] = s[0];
  d[n - 1] = s[n - 1];
  if (n >= 4) {
    d[1] = s[2];
    d[2] = s[1];
  }
}

// Swap-pair list: entry 4k names group k, the elements 2k, 2k+1, H+2k, H+2k+1 (H = n/2), which
// lands on group rev(k) with its top and low bit exchanged.
template <class E>
void swap_pairs_in_place(E* x, int64_t n, const int32_t* list) {
  if (n < 4) {
    tiny_in_place(x, n);
    return;
  }
  const int64_t H = n / 2;
  const int32_t* p = list;
  for (; p[0] > 0; p += 2) {
    const int64_t a = 2 * int64_t(p[0] / 4), b = 2 * int64_t(p[1] / 4);
    swap_elems(x, a, b);
    swap_elems(x, a + 1, H + b);
    swap_elems(x, H + a, b + 1);
    swap_elems(x, H + a + 1, H + b + 1);
  }
  // The end mark stands for group 0; the self-reversed groups follow it up to the terminator.
  do {
    const int64_t a = 2 * int64_t(p[0] / 4);
    swap_elems(x, a + 1, H + a);
    ++p;
  } while (p[0] != 0);
}

template <class E>
void swap_pairs_copy(const E* s, E* d, int64_t n, const int32_t* list) {
  if (n < 8) {
    tiny_copy(s, d, n);
    return;
  }
  const int64_t H = n / 2;
  const int32_t* p = list;
  for (; p[0] > 0; p += 2) {
    const int64_t a = 2 * int64_t(p[0] / 4), b = 2 * int64_t(p[1] / 4);
    d[b] = s[a];
    d[b + 1] = s[H + a];
    d[H + b] = s[a + 1];
    d[H + b + 1] = s[H + a + 1];
    d[a] = s[b];
    d[a + 1] = s[H + b];
    d[H + a] = s[b + 1];
    d[H + a + 1] = s[H + b + 1];
  }
  do {
    const int64_t a = 2 * int64_t(p[0] / 4);
    d[a] = s[a];
    d[a + 1] = s[H + a];
    d[H + a] = s[a + 1];
    d[H + a + 1] = s[H + a + 1];
    ++p;
  } while (p[0] != 0);
}

// Norm index table: the 4 x 4 block q (rows r = top two bits, columns j = low two bits) lands on
// block p = t[q]/8, transposed, rows and columns taken in the order 0, 2, 1, 3.
constexpr int kRev2[4] = {0, 2, 1, 3};

template <class E>
inline void load_block(const E* x, int64_t g, int64_t Q, E (&b)[16]) {
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 4; ++c) b[4 * a + c] = x[g + a * Q + c];
}
template <class E>
inline void store_block(E* x, int64_t g, int64_t Q, const E (&b)[16]) {
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 4; ++c) x[g + kRev2[c] * Q + kRev2[a]] = b[4 * a + c];
}

template <class E>
void norm_in_place(E* x, int64_t n, const int32_t* t) {
  if (n < 8) {
    tiny_in_place(x, n);
    return;
  }
  if (n == 8) {
    swap_elems(x, 1, 4);
    swap_elems(x, 3, 6);
    return;
  }
  const int64_t Q = n / 4;
  for (int64_t i = n / 16 - 1; i >= 0; --i) {
    const int64_t g = 4 * i, gp = t[i] / 2;
    if (gp < g) continue;  // exchanged when the walk reached the partner
    E a[16], b[16];
    load_block(x, g, Q, a);
    if (gp == g) {
      store_block(x, g, Q, a);
    } else {
      load_block(x, gp, Q, b);
      store_block(x, gp, Q, a);
      store_block(x, g, Q, b);
    }
  }
}

template <class E>
void norm_copy(const E* s, E* d, int64_t n, const int32_t* t, int64_t gather_above) {
  if (n < 8) {
    tiny_copy(s, d, n);
    return;
  }
  if (n == 8) {
    for (int k = 0; k < 8; ++k) d[k] = s[(k & 1) * 4 + (k & 2) + (k >> 2)];
    return;
  }
  const int64_t Q = n / 4;
  E a[16];
  if (n <= gather_above) {
    // Source read in address order (backwards), writes scattered.
    for (int64_t i = n / 16 - 1; i >= 0; --i) {
      load_block(s, 4 * i, Q, a);
      store_block(d, t[i] / 2, Q, a);
    }
  } else {
    // Destination written in address order, reads gathered: the block map is an involution.
    for (int64_t j = 0; j < n / 16; ++j) {
      load_block(s, t[j] / 2, Q, a);
      store_block(d, 4 * j, Q, a);
    }
  }
}

}  // namespace

void ZOWNS(BitRev1_C)(Zari32fc* data, int64_t n, const int32_t* table) {
  norm_in_place(reinterpret_cast<E8*>(data), n, table);
}
void ZOWNS(BitRev2_C)(const Zari32fc* src, Zari32fc* dst, int64_t n, const int32_t* table) {
  norm_copy(reinterpret_cast<const E8*>(src), reinterpret_cast<E8*>(dst), n, table, 0x10000);
}
void ZOWNS(BitRev1_Z)(Zari64fc* data, int64_t n, const int32_t* table) {
  norm_in_place(reinterpret_cast<E16*>(data), n, table);
}
void ZOWNS(BitRev2_Z)(const Zari64fc* src, Zari64fc* dst, int64_t n, const int32_t* table) {
  norm_copy(reinterpret_cast<const E16*>(src), reinterpret_cast<E16*>(dst), n, table, 0x10000);
}
void ZOWNS(BitRev1_S)(Zari32f* data, int64_t n, const int32_t* table) {
  norm_in_place(reinterpret_cast<E4*>(data), n, table);
}
void ZOWNS(BitRev2_S)(const Zari32f* src, Zari32f* dst, int64_t n, const int32_t* table) {
  norm_copy(reinterpret_cast<const E4*>(src), reinterpret_cast<E4*>(dst), n, table, 0x20000);
}
void ZOWNS(BitRev1_D)(Zari64f* data, int64_t n, const int32_t* table) {
  norm_in_place(reinterpret_cast<E8*>(data), n, table);
}
void ZOWNS(BitRev2_D)(const Zari64f* src, Zari64f* dst, int64_t n, const int32_t* table) {
  norm_copy(reinterpret_cast<const E8*>(src), reinterpret_cast<E8*>(dst), n, table, 0x10000);
}

void ZOWNS(BitRev1_4)(void* data, int64_t n, const int32_t* list) {
  swap_pairs_in_place(static_cast<E4*>(data), n, list);
}
void ZOWNS(BitRev2_4)(const void* src, void* dst, int64_t n, const int32_t* list) {
  swap_pairs_copy(static_cast<const E4*>(src), static_cast<E4*>(dst), n, list);
}
void ZOWNS(BitRev1_8)(void* data, int64_t n, const int32_t* list) {
  swap_pairs_in_place(static_cast<E8*>(data), n, list);
}
void ZOWNS(BitRev2_8)(const void* src, void* dst, int64_t n, const int32_t* list) {
  swap_pairs_copy(static_cast<const E8*>(src), static_cast<E8*>(dst), n, list);
}
#if defined(ZARI_BUILD_SSE3)
void ZOWNS(BitRev1_16)(void* data, int n, const int32_t* list) {
  swap_pairs_in_place(static_cast<E16*>(data), n, list);
}
void ZOWNS(BitRev2_16)(const void* src, void* dst, int n, const int32_t* list) {
  swap_pairs_copy(static_cast<const E16*>(src), static_cast<E16*>(dst), n, list);
}
#endif

void ZOWNS(sBitRev1_Blk)(Zari32f* tile, int64_t n, const int32_t* list) {
  swap_pairs_in_place(reinterpret_cast<E4*>(tile), n, list);
}
void ZOWNS(dBitRev1_Blk)(Zari64f* tile, int64_t n, const int32_t* list) {
  swap_pairs_in_place(reinterpret_cast<E8*>(tile), n, list);
}
void ZOWNS(cBitRev1_Blk)(Zari32fc* tile, int64_t n, const int32_t* list) {
  swap_pairs_in_place(reinterpret_cast<E8*>(tile), n, list);
}
void ZOWNS(zBitRev1_Blk)(Zari64fc* tile, int64_t n, const int32_t* list) {
  swap_pairs_in_place(reinterpret_cast<E16*>(tile), n, list);
}

ZARI_BUILD_END
