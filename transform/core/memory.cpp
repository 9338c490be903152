// The aligned allocator behind zariMalloc_8u: every build's body forwards here.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zari.h"

namespace {
constexpr int kAlign = 64;
// Room for the 8-byte back pointer and the worst-case rounding up to 64.
constexpr int kSlack = kAlign + 8;
}  // namespace

extern "C" {

void* zarMalloc(int len) {
  if (len <= 0 || len >= 0x7FFFFFFF - kSlack + 1) return nullptr;
  void* block = std::malloc(std::size_t(len) + kSlack);
  if (!block) return nullptr;
  const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t r = (b + kSlack - 1) & ~std::uintptr_t(kAlign - 1);
  std::memcpy(reinterpret_cast<void*>(r - sizeof(void*)), &block, sizeof(void*));
  return reinterpret_cast<void*>(r);
}

void zarFree(void* ptr) {
  if (!ptr) return;
  void* block;
  std::memcpy(&block, static_cast<char*>(ptr) - sizeof(void*), sizeof(void*));
  std::free(block);
}

}  // extern "C"
