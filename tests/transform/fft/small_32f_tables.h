// One build's order-indexed kernel tables, as rows of the per-build test tables.
#ifndef ZARI_TESTS_FFT_SMALL_32F_TABLES_H
#define ZARI_TESTS_FFT_SMALL_32F_TABLES_H

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "support/builds.h"

namespace zari_test {

struct SmallTables {
  const char* build;
  int complex_orders;
  const zari::SmallFFT_32fc* cfwd;
  const zari::SmallFFT_32fc* cinv;
  const zari::SmallFFTScale_32fc* cfwd_scale;
  const zari::SmallFFTScale_32fc* cinv_scale;
  const zari::SmallFFT_32f* rfwd;
  const zari::SmallFFT_32f* rinv;
  const zari::SmallFFTScale_32f* rfwd_scale;
  const zari::SmallFFTScale_32f* rinv_scale;

  bool fused() const { return std::string(build) == "avx2" || std::string(build) == "avx512"; }
  bool wide() const { return build[0] == 'a'; }
};

inline std::ostream& operator<<(std::ostream& os, const SmallTables& t) { return os << t.build; }

#define ZARI_SMALL_TABLES(b)                                                                \
  SmallTables {                                                                             \
    #b, zari::b::b##_small_cFFT_orders_32fc, zari::b::b##_tbl_cFFTfwd_small_32fc,           \
        zari::b::b##_tbl_cFFTinv_small_32fc, zari::b::b##_tbl_cFFTfwd_small_scale_32fc,     \
        zari::b::b##_tbl_cFFTinv_small_scale_32fc, zari::b::b##_tbl_rFFTfwd_small_32f,      \
        zari::b::b##_tbl_rFFTinv_small_32f, zari::b::b##_tbl_rFFTfwd_small_scale_32f,       \
        zari::b::b##_tbl_rFFTinv_small_scale_32f                                            \
  }

inline const SmallTables kSmallTables[] = {ZARI_SMALL_TABLES(sse3),  ZARI_SMALL_TABLES(sse3m),
                                           ZARI_SMALL_TABLES(sse42), ZARI_SMALL_TABLES(avx),
                                           ZARI_SMALL_TABLES(avx2),  ZARI_SMALL_TABLES(avx512)};

inline uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// One kernel call of a test case: which table entry, and the scale of a scaled twin.
struct Call {
  int order;
  bool inv;
  bool scaled;
  float scale;
};

inline std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << (1 << c.order) << "-point "
            << (c.inv ? "inverse" : "forward") << (c.scaled ? " scaled by " : "")
            << (c.scaled ? std::to_string(c.scale) : "");
}

}  // namespace zari_test

#endif
