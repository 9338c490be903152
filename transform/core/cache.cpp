#include "core/cache.h"

#include "zari.h"

namespace zari {
namespace {

constexpr int32_t KiB = 1024;
constexpr int32_t MiB = 1024 * 1024;

// Leaf 4 reports sizes of 4 GiB and more only on machines that do not exist; should one appear,
// the largest int stands for it rather than a wrapped, possibly negative, size.
int32_t clamp_size(uint64_t bytes) { return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(bytes); }

int32_t leaf4_walk(const CpuProbe& p) {
  uint64_t largest = 0;
  for (uint32_t sub = 0; sub < 32; ++sub) {
    const CpuRegs r = p.cpuid(4, sub);
    const uint32_t type = r.eax & 0x1F;
    if (type == 0) break;
    if (type == 2) continue;  // instruction cache
    const uint64_t ways = (r.ebx >> 22) + 1;
    const uint64_t partitions = ((r.ebx >> 12) & 0x3FF) + 1;
    const uint64_t line = (r.ebx & 0xFFF) + 1;
    const uint64_t sets = uint64_t(r.ecx) + 1;
    const uint64_t bytes = ways * partitions * line * sets;
    if (bytes > largest) largest = bytes;
  }
  return clamp_size(largest);
}

}  // namespace

const CacheDescriptor tableCache[kTableCacheRows + 1] = {
    {0xEC, 24 * MiB},
    {0xEB, 18 * MiB},
    {0x4D, 16 * MiB},
    {0xEA, 12 * MiB},  {0x4C, 12 * MiB},
    {0xE4, 8 * MiB},   {0xDE, 8 * MiB},   {0x4B, 8 * MiB},   {0x47, 8 * MiB},
    {0x4E, 6 * MiB},   {0x4A, 6 * MiB},
    {0xE3, 4 * MiB},   {0xDD, 4 * MiB},   {0xD8, 4 * MiB},   {0x49, 4 * MiB},
    {0x29, 4 * MiB},   {0x46, 4 * MiB},
    {0x48, 3 * MiB},
    {0xE2, 2 * MiB},   {0xDC, 2 * MiB},   {0xD7, 2 * MiB},   {0xD2, 2 * MiB},
    {0x25, 2 * MiB},   {0x7D, 2 * MiB},   {0x85, 2 * MiB},   {0x45, 2 * MiB},
    {0xD6, 1 * MiB},   {0xD1, 1 * MiB},   {0x23, 1 * MiB},   {0x87, 1 * MiB},
    {0x7C, 1 * MiB},   {0x78, 1 * MiB},   {0x84, 1 * MiB},   {0x44, 1 * MiB},
    {0xD0, 512 * KiB}, {0x22, 512 * KiB}, {0x7B, 512 * KiB}, {0x80, 512 * KiB},
    {0x86, 512 * KiB}, {0x3E, 512 * KiB}, {0x7F, 512 * KiB}, {0x83, 512 * KiB},
    {0x43, 512 * KiB},
    {0x3D, 384 * KiB},
    {0x21, 256 * KiB}, {0x7A, 256 * KiB}, {0x82, 256 * KiB}, {0x3C, 256 * KiB},
    {0x3F, 256 * KiB}, {0x42, 256 * KiB},
    {0x3A, 192 * KiB},
    {0x79, 128 * KiB}, {0x39, 128 * KiB}, {0x3B, 128 * KiB}, {0x41, 128 * KiB},
    {0, 0},
};

int32_t own_get_cache_size(const CpuProbe& p, const CacheDescriptor* table) {
  const CpuRegs r = p.cpuid(2, 0);
  if ((r.eax & 0xFF) != 1) return -1;
  // Byte 0 of EAX is the query count, not a descriptor; a register with bit 31 set holds no
  // descriptors at all.
  const uint32_t regs[4] = {r.eax & 0xFFFFFF00u, r.ebx, r.ecx, r.edx};
  const uint32_t whole[4] = {r.eax, r.ebx, r.ecx, r.edx};
  unsigned char bytes[16];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    if (whole[i] >> 31 || regs[i] == 0) continue;
    for (int b = 0; b < 4; ++b) bytes[n++] = static_cast<unsigned char>(regs[i] >> (8 * b));
  }
  if (n == 0) return -1;
  for (const CacheDescriptor* row = table; row->descriptor != 0 || row->size != 0; ++row)
    for (int i = 0; i < n; ++i)
      if (bytes[i] != 0 && bytes[i] == (row->descriptor & 0xFF)) return row->size;
  return -1;
}

int32_t ownGetCacheSize(const CacheDescriptor* table) {
  return own_get_cache_size(current_probe(), table);
}

int max_cache_size(const CpuProbe& p, int32_t* size) {
  const uint32_t max_basic = zar_max_cpuid_input(p);
  if (!zar_has_cpuid(p) || max_basic < 2 || !zar_is_GenuineIntel(p)) {
    *size = -1;
    return statusCpuUnsupported;
  }
  const int32_t found = max_basic < 4 ? own_get_cache_size(p, tableCache) : leaf4_walk(p);
  if (found <= 0) {
    *size = 0;
    return statusCacheUnknown;
  }
  *size = found;
  return statusOk;
}

int max_cache_size_once(const CpuProbe& p, std::atomic<uint64_t>& record, int* size) {
  if (!size) return statusNullPointer;
  uint64_t rec = record.load(std::memory_order_acquire);
  if (rec == kCacheUnset) {
    // Concurrent first queries compute the same pair; whichever store lands, it is whole.
    int32_t found = 0;
    const int status = max_cache_size(p, &found);
    rec = pack_cache_record(found, status);
    record.store(rec, std::memory_order_release);
  }
  *size = int32_t(uint32_t(rec));
  return int32_t(uint32_t(rec >> 32));
}

namespace {
std::atomic<uint64_t> g_cache_record{kCacheUnset};
}  // namespace

}  // namespace zari

extern "C" ZariStatus zarGetMaxCacheSizeB(int* size) {
  return zari::max_cache_size_once(zari::current_probe(), zari::g_cache_record, size);
}
