// The recording error hooks: linked into the test programs, they replace the library's empty
// ones, so the tests see every call a kernel makes.
#include "vm/error_hook.h"

#include "sincos_support.h"

namespace zari_test {
namespace {
bool g_replace = false;
double g_replacement = 0;
int g_snapshot = 0;
}  // namespace

std::vector<HookCall>& hook_calls() {
  static std::vector<HookCall> calls;
  return calls;
}

void hook_reset(bool replace, double replace_with, int snapshot) {
  hook_calls().clear();
  g_snapshot = snapshot;
  g_replace = replace;
  g_replacement = replace_with;
}

template <class T>
void record(int status, int index, const T* s1, const T* s2, T* d1, T* d2, const int* word) {
  uint64_t b = 0;
  std::memcpy(&b, &d1[index], sizeof(T));
  std::vector<uint64_t> seen(g_snapshot);
  for (int i = 0; i < g_snapshot; ++i) std::memcpy(&seen[i], &d1[i], sizeof(T));
  hook_calls().push_back({status, index, s1, s2, d1, d2, word, b, seen});
  if (g_replace) d1[index] = T(g_replacement);
}

}  // namespace zari_test

namespace zari {

void own_zari_sError(int status, int index, const float* s1, const float* s2, float* d1,
                     float* d2, const int* word) {
  zari_test::record(status, index, s1, s2, d1, d2, word);
}

void own_zari_dError(int status, int index, const double* s1, const double* s2, double* d1,
                     double* d2, const int* word) {
  zari_test::record(status, index, s1, s2, d1, d2, word);
}

}  // namespace zari
