// Every build's routines, reachable by name from tests, and which builds this processor runs.
#ifndef ZARI_TESTS_SUPPORT_BUILDS_H
#define ZARI_TESTS_SUPPORT_BUILDS_H

#include <gtest/gtest.h>

#include <string>

#include "core/builds.h"

#include "api_all.h"

namespace zari_test {

// True when this processor (and its OS) runs the named build's instructions.
bool build_supported(const std::string& build);

// A row of a per-build test table: the build's name and one of its routines.
template <class Fn>
struct BuildFn {
  const char* build;
  Fn fn;
};

template <class Fn>
void PrintTo(const BuildFn<Fn>& row, std::ostream* os) {
  *os << row.build;
}

// Name for parameterised test instances: the build.
struct BuildName {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    return info.param.build;
  }
};

}  // namespace zari_test

// Skips the running test, saying so, when the processor lacks the build's instructions. Every
// build's routines run on a processor that has them all; elsewhere the skipped ones are listed.
#define ZARI_REQUIRE_BUILD(build_name)                                                     \
  do {                                                                                     \
    if (!::zari_test::build_supported(build_name))                                         \
      GTEST_SKIP() << "build " << (build_name) << " skipped: this processor lacks its "    \
                   << "instruction sets";                                                  \
  } while (0)

// { "avx2", &zari::avx2::avx2_zariAddProduct_32fc }, ... for every build.
#define ZARI_ROWS(name)                                                                    \
  {"sse3", &zari::sse3::sse3_##name}, {"sse42", &zari::sse42::sse42_##name},             \
      {"avx", &zari::avx::avx_##name}, {"avx2", &zari::avx2::avx2_##name},               \
      {"avx512", &zari::avx512::avx512_##name}
// The same with sse3m, for routines of the FFT layer.
#define ZARI_FFT_ROWS(name)                                                                \
  {"sse3", &zari::sse3::sse3_##name}, {"sse3m", &zari::sse3m::sse3m_##name},             \
      {"sse42", &zari::sse42::sse42_##name}, {"avx", &zari::avx::avx_##name},            \
      {"avx2", &zari::avx2::avx2_##name}, {"avx512", &zari::avx512::avx512_##name}

#endif
