// Arrays that end exactly where an inaccessible page begins: any access past the last byte
// faults, which catches reads that guard zones cannot see.
#ifndef ZARI_TESTS_TRANSFORM_CORE_FENCED_H
#define ZARI_TESTS_TRANSFORM_CORE_FENCED_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace zari_test {

class Fenced {
 public:
  explicit Fenced(std::size_t bytes) {
    page_ = std::size_t(sysconf(_SC_PAGESIZE));
    span_ = (bytes + page_ - 1) / page_ * page_ + 2 * page_;
    void* m = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<unsigned char*>(m);
    mprotect(base_, page_, PROT_NONE);
    mprotect(base_ + span_ - page_, page_, PROT_NONE);
    data_ = base_ + span_ - page_ - bytes;
  }
  ~Fenced() { munmap(base_, span_); }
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
