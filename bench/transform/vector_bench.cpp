// zariAddProduct_32fc of every build this processor runs, and the plain loop, on spectra of the
// lengths the convolution engine multiplies (N/2 + 1 bins), with all three arrays on 64-byte
// boundaries or all three off them. Items are complex elements.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/builds.h"

#include "api_all.h"

void plain_add_product(const Zari32fc* a, const Zari32fc* b, Zari32fc* d, int n);

namespace {

using AddFn = ZariStatus (*)(const Zari32fc*, const Zari32fc*, Zari32fc*, int);

ZariStatus plain(const Zari32fc* a, const Zari32fc* b, Zari32fc* d, int n) {
  plain_add_product(a, b, d, n);
  return statusOk;
}

bool runs(const std::string& build) {
  __builtin_cpu_init();
  if (build == "sse3") return __builtin_cpu_supports("sse3");
  if (build == "sse42") return __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("ssse3");
  if (build == "avx") return __builtin_cpu_supports("avx");
  if (build == "avx2") return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (build == "avx512")
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  return true;
}

// Offsets in bytes of src1, src2 and srcDst from a 64-byte boundary.
struct Layout {
  const char* name;
  int off1, off2, offDst;
};

void run(benchmark::State& state, AddFn fn, Layout layout) {
  const int n = int(state.range(0));
  const int bytes = n * int(sizeof(Zari32fc)) + 64;
  auto* m1 = static_cast<Zari8u*>(zarMalloc(bytes));
  auto* m2 = static_cast<Zari8u*>(zarMalloc(bytes));
  auto* m3 = static_cast<Zari8u*>(zarMalloc(bytes));
  auto* a = reinterpret_cast<Zari32fc*>(m1 + layout.off1);
  auto* b = reinterpret_cast<Zari32fc*>(m2 + layout.off2);
  auto* d = reinterpret_cast<Zari32fc*>(m3 + layout.offDst);
  for (int i = 0; i < n; ++i) {
    a[i] = {0.001f * float(i % 97), -0.002f * float(i % 89)};
    b[i] = {0.5f - 0.001f * float(i % 83), 0.25f};
    d[i] = {0, 0};
  }
  for (auto _ : state) {
    fn(a, b, d, n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
  zarFree(m1);
  zarFree(m2);
  zarFree(m3);
}

const int kLengths[] = {65, 257, 1025, 4097, 16385};
const Layout kLayouts[] = {{"aligned", 0, 0, 0}, {"unaligned", 4, 8, 8}};

struct Entry {
  const char* name;
  AddFn fn;
};
#define ZARI_BENCH_ENTRY(b) Entry{#b, &zari::b::b##_zariAddProduct_32fc},
const Entry kEntries[] = {ZARI_FOR_EACH_BUILD(ZARI_BENCH_ENTRY) Entry{"plain_O3", &plain}};

const bool kRegistered = [] {
  for (const Layout& layout : kLayouts)
    for (const Entry& e : kEntries) {
      if (!runs(e.name)) continue;
      auto* b = benchmark::RegisterBenchmark(
          (std::string("AddProduct_32fc/") + e.name + "/" + layout.name).c_str(),
          [fn = e.fn, layout](benchmark::State& s) { run(s, fn, layout); });
      for (int n : kLengths) b->Arg(n);
    }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
