// The test programs' main. With VELMORA_TEST_SHARD=<index>/<count> in the environment (ctest's
// shards in CI's trees) the program runs one shard of its cases.
//
// Cases are dealt out by test, not one by one as GoogleTest's own sharding does: the instances of
// one parameterised test (one per CPU build) share reference results and tables that cost more to
// make than the cases themselves, and dealt one by one every shard would make them again. Under
// the sanitizers that was most of a shard's time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// The test a case belongs to: its full name less the parameter's suffix.
std::string test_of(const testing::TestInfo& info) {
  std::string name = info.name();
  if (info.value_param() != nullptr) name = name.substr(0, name.rfind('/'));
  return std::string(info.test_suite_name()) + "." + name;
}

// A filter naming every case of this shard's tests; empty when the program is not sharded.
// Tests go to shards in turn, in the order the program declares them, so every shard process
// agrees on the deal. Exits on a malformed setting rather than run every case in every shard.
std::string shard_filter() {
  const char* setting = std::getenv("VELMORA_TEST_SHARD");
  if (setting == nullptr || *setting == '\0') return {};
  int index = -1, count = 0;
  char tail = 0;
  if (std::sscanf(setting, "%d/%d%c", &index, &count, &tail) != 2 || count < 1 || index < 0 ||
      index >= count) {
    std::fprintf(stderr, "VELMORA_TEST_SHARD=%s: expected <index>/<count>, 0 <= index < count\n",
                 setting);
    std::exit(2);
  }
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::map<std::string, int> shard_of_test;
  std::string filter;
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      const auto it = shard_of_test.emplace(test_of(info), int(shard_of_test.size()) % count).first;
      if (it->second != index) continue;
      if (!filter.empty()) filter += ':';
      filter += std::string(info.test_suite_name()) + "." + info.name();
    }
  }
  // A shard with no test runs nothing, not everything.
  return filter.empty() ? "-*" : filter;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A filter given on the command line picks the cases itself: a death test's child process, for
  // one, runs its own case with the parent's environment.
  if (GTEST_FLAG_GET(filter) == "*") {
    const std::string filter = shard_filter();
    if (!filter.empty()) GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
