// The size of the processor's largest data or unified cache: build-independent, written as
// pure functions of a probe so every processor's answers are testable on this one.
#ifndef ZARI_CORE_CACHE_H
#define ZARI_CORE_CACHE_H

#include <atomic>
#include <cstdint>

#include "core/cpu.h"

namespace zari {

// One-byte cache descriptor of identification leaf 2 (only the low byte of `descriptor`
// counts) and the cache size it names, in bytes.
struct CacheDescriptor {
  uint32_t descriptor;
  int32_t size;
};

// The descriptors of caches of 128 KiB and more, largest first, ended by {0, 0}.
constexpr int kTableCacheRows = 55;
extern const CacheDescriptor tableCache[kTableCacheRows + 1];

// The leaf-2 lookup: the size of the first row of `table` whose descriptor the processor
// reports, or -1 (leaf 2 needs more than one query, reports no descriptor, or none matches).
int32_t own_get_cache_size(const CpuProbe& p, const CacheDescriptor* table);
int32_t ownGetCacheSize(const CacheDescriptor* table);

// One full determination against the probe: writes the size and returns the status
// (statusOk, statusCacheUnknown with 0, statusCpuUnsupported with -1).
int max_cache_size(const CpuProbe& p, int32_t* size);

// The once-per-process record: size in the low 32 bits, status in the high 32 bits, one
// atomic word so that no reader ever pairs a size with another run's status. kCacheUnset
// (size -1, status 1) until the first query.
constexpr uint64_t pack_cache_record(int32_t size, int32_t status) {
  return (uint64_t(uint32_t(status)) << 32) | uint32_t(size);
}
constexpr uint64_t kCacheUnset = pack_cache_record(-1, 1);

// zarGetMaxCacheSizeB against a given probe and record.
int max_cache_size_once(const CpuProbe& p, std::atomic<uint64_t>& record, int* size);

}  // namespace zari

#endif
