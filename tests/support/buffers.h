// Test buffers that catch out-of-bounds writes and give any misalignment on request.
#ifndef ZARI_TESTS_SUPPORT_BUFFERS_H
#define ZARI_TESTS_SUPPORT_BUFFERS_H

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZARI_TEST_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZARI_TEST_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZARI_TEST_POISON(p, n) ((void)(p), (void)(n))
#define ZARI_TEST_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace zari_test {

// Bytes for test buffers that go back to a cache when released, for the next buffer it can hold,
// rather than to the system. Tests allocate the same sizes over and over, and fresh
// memory costs a page fault per page on first touch (under AddressSanitizer every large block is
// mapped anew): that, not the library, was most of the large transforms' test time. Blocks of
// 4 MiB and more are aligned to 2 MiB and ask for transparent huge pages. A miss releases every
// cached block first, so the memory held never exceeds what the test had in use at that moment.
// The contents are whatever the last user left: every user writes its buffer before reading it.
// Under AddressSanitizer the bytes past the request and every cached block are poisoned, so an
// access outside a buffer, or after its release, is still reported.
class Bytes {
 public:
  explicit Bytes(std::size_t n);
  ~Bytes() { release(); }
  Bytes(Bytes&& o) noexcept : p_(std::exchange(o.p_, nullptr)), n_(o.n_), cap_(o.cap_) {}
  Bytes& operator=(Bytes&& o) noexcept {
    if (this != &o) {
      release();
      p_ = std::exchange(o.p_, nullptr), n_ = o.n_, cap_ = o.cap_;
    }
    return *this;
  }
  unsigned char* data() const { return p_; }
  std::size_t size() const { return n_; }

 private:
  void release();
  unsigned char* p_ = nullptr;
  std::size_t n_ = 0, cap_ = 0;
};

namespace detail {

constexpr std::size_t kCachedFrom = std::size_t(64) << 10;  // smaller requests: plain malloc
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Size classes eight to a power of two (at most 1/8 unused), in whole huge pages from 4 MiB.
inline std::size_t size_class(std::size_t n) {
  if (n < kCachedFrom) return n;
  std::size_t top = kCachedFrom;
  while (top < n) top *= 2;
  const std::size_t step = top >= 2 * kHugePage ? std::max(top / 8, kHugePage) : top / 8;
  return (n + step - 1) / step * step;
}

struct ByteCache {
  std::mutex lock;
  std::multimap<std::size_t, unsigned char*> free;  // by capacity
};
// Never destroyed: buffers may be released during static destruction. Cached blocks stay
// reachable from it, so the leak checker does not count them.
inline ByteCache& byte_cache() {
  static ByteCache* cache = new ByteCache;
  return *cache;
}

}  // namespace detail

inline Bytes::Bytes(std::size_t n) : n_(n), cap_(detail::size_class(n)) {
  if (cap_ < detail::kCachedFrom) {
    p_ = static_cast<unsigned char*>(std::malloc(cap_ ? cap_ : 1));
    if (!p_) throw std::bad_alloc();
    return;
  }
  auto& c = detail::byte_cache();
  {
    std::lock_guard<std::mutex> hold(c.lock);
    const auto it = c.free.lower_bound(cap_);  // the smallest that holds n
    if (it != c.free.end()) {
      cap_ = it->first, p_ = it->second;
      c.free.erase(it);
      ZARI_TEST_UNPOISON(p_, n_);
      return;
    }
    for (auto& [cap, p] : c.free) {
      ZARI_TEST_UNPOISON(p, cap);
      std::free(p);
    }
    c.free.clear();
  }
  const bool huge = cap_ >= 2 * detail::kHugePage;
  p_ = static_cast<unsigned char*>(std::aligned_alloc(huge ? detail::kHugePage : 64, cap_));
  if (!p_) throw std::bad_alloc();
  if (huge) madvise(p_, cap_, MADV_HUGEPAGE);  // a hint; may be refused
  ZARI_TEST_POISON(p_ + n_, cap_ - n_);
}

inline void Bytes::release() {
  if (!p_) return;
  if (cap_ < detail::kCachedFrom) {
    std::free(p_);
  } else {
    ZARI_TEST_POISON(p_, cap_);
    auto& c = detail::byte_cache();
    std::lock_guard<std::mutex> hold(c.lock);
    c.free.emplace(cap_, p_);
  }
  p_ = nullptr;
}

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
  // True when the n elements hold v's bytes. Copies nothing out: under AddressSanitizer a fresh
  // copy of a large buffer faults in page by page.
  bool holds(const std::vector<T>& v) const {
    return v.size() == n_ && (n_ == 0 || std::memcmp(begin_, v.data(), n_ * sizeof(T)) == 0);
  }

  // True when every byte of the n elements still holds the guard pattern: a work buffer that was
  // neither written nor filled. Every byte equals the next and the first is the pattern, which
  // one comparison of the buffer against itself tells without a second buffer.
  bool untouched() const {
    const std::size_t bytes = n_ * sizeof(T);
    return bytes == 0 ||
           (begin_[0] == kPattern && std::memcmp(begin_, begin_ + 1, bytes - 1) == 0);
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
  Bytes storage_;
  unsigned char* begin_;
};

// Bit-for-bit equality of two arrays of floating-point values (NaN payloads included).
template <class T>
bool same_bits(const T* a, const T* b, std::size_t n) {
  return std::memcmp(a, b, n * sizeof(T)) == 0;
}

// The value `memo` keeps for `key`, made by `make` the first time it is asked for: inputs and
// long-double references that the cases of every build read alike are made once per process. A
// std::map leaves the values it hands out in place as it grows.
template <class Key, class Value, class Make>
const Value& made_once(std::map<Key, Value>& memo, const Key& key, Make make) {
  auto it = memo.find(key);
  if (it == memo.end()) it = memo.emplace(key, make()).first;
  return it->second;
}

}  // namespace zari_test

#endif
