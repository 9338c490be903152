#include "support/builds.h"

#include <cstdio>

namespace zari_test {

bool build_supported(const std::string& build) {
  __builtin_cpu_init();
  if (build == "sse3" || build == "sse3m") return __builtin_cpu_supports("sse3");
  if (build == "sse42") return __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("ssse3");
  if (build == "avx") return __builtin_cpu_supports("avx");
  if (build == "avx2")
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  if (build == "avx512")
    return build_supported("avx2") && __builtin_cpu_supports("avx512f") &&
           __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  return false;
}

namespace {
// Says once per test program which builds cannot run here, so a green run on a smaller
// processor is not mistaken for full coverage.
struct ReportSkippedBuilds : ::testing::Environment {
  void SetUp() override {
    for (const char* b : {"sse3", "sse42", "avx", "avx2", "avx512"})
      if (!build_supported(b)) std::printf("[ builds ] %s skipped on this processor\n", b);
  }
};
const auto* const kReport = ::testing::AddGlobalTestEnvironment(new ReportSkippedBuilds);
}  // namespace

}  // namespace zari_test
