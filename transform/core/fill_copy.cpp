// The public copy and fills of every build: argument checks, then the build's own routines.
#include "core/build.h"

#include <cstdint>

#include "api.h"

ZARI_BUILD_BEGIN
namespace {

constexpr bool kSseFamily = Build::index <= 1;
constexpr int kSmall = 32768;      // below (copy) or up to (zero) this: the 32-byte-unit path
constexpr int kLargeFill = 2097152;

void zero_chunk(Zari8u* d, int n, bool bytes) {
  if constexpr (kSseFamily) {
    ZB(ownsZero_8u)(d, n);
  } else {
    if (n <= (bytes ? kSmall : kLargeFill))
      ZB(ownsZero_8u_E9)(d, n);
    else
      ZB(ownsZero_8u)(d, n);
  }
}

// The byte count of an element array can exceed an int; the inner routines take an int, so
// the count is handed over in pieces of 1 GiB, which keep each piece's alignment.
ZariStatus zero(void* dst, int len, std::size_t element) {
  if (!dst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  constexpr std::size_t kPiece = std::size_t(1) << 30;
  Zari8u* d = static_cast<Zari8u*>(dst);
  for (std::size_t n = std::size_t(len) * element; n > 0;) {
    const std::size_t piece = n < kPiece ? n : kPiece;
    zero_chunk(d, int(piece), element == 1);
    d += piece;
    n -= piece;
  }
  return statusOk;
}

}  // namespace

ZariStatus ZB(zariCopy_8u)(const Zari8u* pSrc, Zari8u* pDst, int len) {
  if (!pSrc || !pDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  if constexpr (kSseFamily) {
    ZB(ownsCopy_8u)(pSrc, pDst, len);
  } else if (len < kSmall) {
    ZB(ownsCopy_8u_E9)(pSrc, pDst, len);
  } else if constexpr (Build::index == 2) {
    ZB(ownsCopy_8u_repE9)(pSrc, pDst, len);
  } else {
    ZB(ownsCopy_8u)(pSrc, pDst, len);
  }
  return statusOk;
}

ZariStatus ZB(zariSet_8u)(Zari8u val, Zari8u* pDst, int len) {
  if (!pDst) return statusNullPointer;
  if (len <= 0) return statusBadSize;
  if constexpr (kSseFamily) {
    ZB(ownsSet_8u)(val, pDst, len);
  } else if (len <= kLargeFill) {
    ZB(ownsSet_8u_E9)(val, pDst, len);
  } else {
    ZB(ownsSet_8u)(val, pDst, len);
  }
  return statusOk;
}

ZariStatus ZB(zariZero_8u)(Zari8u* pDst, int len) { return zero(pDst, len, 1); }
ZariStatus ZB(zariZero_32f)(Zari32f* pDst, int len) { return zero(pDst, len, sizeof(Zari32f)); }
ZariStatus ZB(zariZero_32fc)(Zari32fc* pDst, int len) { return zero(pDst, len, sizeof(Zari32fc)); }
ZariStatus ZB(zariZero_64f)(Zari64f* pDst, int len) { return zero(pDst, len, sizeof(Zari64f)); }

ZARI_BUILD_END
