// Test buffers that catch out-of-bounds writes and give any misalignment on request.
#ifndef ZARI_TESTS_SUPPORT_BUFFERS_H
#define ZARI_TESTS_SUPPORT_BUFFERS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zari_test {

// n elements of T starting `offset` bytes past a 64-byte boundary, with guard zones before and
// after filled with a byte pattern that a test checks after every call.
template <class T>
class Guarded {
 public:
  static constexpr std::size_t kGuard = 256;
  static constexpr unsigned char kPattern = 0xC5;

  explicit Guarded(std::size_t n, std::size_t offset = 0)
      : n_(n), storage_(kGuard + 64 + offset + n * sizeof(T) + kGuard + 64) {
    const auto base = reinterpret_cast<std::uintptr_t>(storage_.data()) + kGuard;
    begin_ = reinterpret_cast<unsigned char*>(((base + 63) & ~std::uintptr_t(63)) + offset);
    std::memset(storage_.data(), kPattern, storage_.size());
  }

  T* data() { return reinterpret_cast<T*>(begin_); }
  const T* data() const { return reinterpret_cast<const T*>(begin_); }
  std::size_t size() const { return n_; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }

  void fill(const std::vector<T>& v) {
    if (n_) std::memcpy(begin_, v.data(), n_ * sizeof(T));
  }
  std::vector<T> values() const {
    std::vector<T> v(n_);
    if (n_) std::memcpy(v.data(), begin_, n_ * sizeof(T));
    return v;
  }

  // True when nothing outside the n elements has been written.
  bool guards_intact() const {
    const unsigned char* lo = storage_.data();
    const unsigned char* hi = begin_ + n_ * sizeof(T);
    for (const unsigned char* p = lo; p < begin_; ++p)
      if (*p != kPattern) return false;
    for (const unsigned char* p = hi; p < storage_.data() + storage_.size(); ++p)
      if (*p != kPattern) return false;
    return true;
  }

 private:
  std::size_t n_;
  std::vector<unsigned char> storage_;
  unsigned char* begin_;
};

// Bit-for-bit equality of two arrays of floating-point values (NaN payloads included).
template <class T>
bool same_bits(const T* a, const T* b, std::size_t n) {
  return std::memcmp(a, b, n * sizeof(T)) == 0;
}

}  // namespace zari_test

#endif
