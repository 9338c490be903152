// Arrays that end exactly where an inaccessible page begins: any access past the last byte
// faults, which catches reads that guard zones cannot see.
#ifndef ZARI_TESTS_TRANSFORM_CORE_FENCED_H
#define ZARI_TESTS_TRANSFORM_CORE_FENCED_H

#include <sys/mman.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace zari_test {

class Fenced {
 public:
  // `gap` bytes lie between the array's end and the inaccessible page; under AddressSanitizer
  // they are poisoned, which catches the aligned over-reads that cannot reach the page.
  explicit Fenced(std::size_t bytes, std::size_t gap = 0) {
    bytes += gap;
    page_ = std::size_t(sysconf(_SC_PAGESIZE));
    span_ = (bytes + page_ - 1) / page_ * page_ + 2 * page_;
    void* m = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<unsigned char*>(m);
    mprotect(base_, page_, PROT_NONE);
    mprotect(base_ + span_ - page_, page_, PROT_NONE);
    data_ = base_ + span_ - page_ - bytes;
#if defined(__SANITIZE_ADDRESS__)
    if (gap) __asan_poison_memory_region(data_ + bytes - gap, gap);
#endif
  }
  ~Fenced() {
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(base_ + page_, span_ - 2 * page_);
#endif
    munmap(base_, span_);
  }

  // Under AddressSanitizer, also makes the bytes before the array inaccessible, as far down as
  // its 8-byte granules allow (from the array's 8-byte boundary below); elsewhere a no-op.
  void fence_start() {
#if defined(__SANITIZE_ADDRESS__)
    unsigned char* lo = base_ + page_;
    unsigned char* hi = base_ + ((std::uintptr_t(data_) - std::uintptr_t(base_)) & ~std::uintptr_t(7));
    if (hi > lo) __asan_poison_memory_region(lo, std::size_t(hi - lo));
#endif
  }
  Fenced(const Fenced&) = delete;
  Fenced& operator=(const Fenced&) = delete;

  template <class T>
  T* as() { return reinterpret_cast<T*>(data_); }

 private:
  std::size_t page_, span_;
  unsigned char* base_;
  unsigned char* data_;
};

}  // namespace zari_test

#endif
