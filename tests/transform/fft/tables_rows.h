// Per-build rows for the FFT layer's `owns_` routines, whose sse3m twins are named `zari_`.
#ifndef ZARI_TESTS_FFT_TABLES_ROWS_H
#define ZARI_TESTS_FFT_TABLES_ROWS_H

#include "support/builds.h"

#define ZARI_OWNS_ROWS(name)                                                                 \
  {"sse3", &zari::sse3::sse3_owns_##name}, {"sse3m", &zari::sse3m::sse3m_zari_##name},     \
      {"sse42", &zari::sse42::sse42_owns_##name}, {"avx", &zari::avx::avx_owns_##name},    \
      {"avx2", &zari::avx2::avx2_owns_##name}, {"avx512", &zari::avx512::avx512_owns_##name}

#endif
