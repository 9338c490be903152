// Processor queries beside the feature word: single bits and fields of the identification
// leaves, asked through a probe so that any processor's answers can stand in for this one's.
#include <x86intrin.h>

#include "core/cpu.h"

namespace zari {
namespace {

inline int bit(uint32_t reg, int n) { return int((reg >> n) & 1u); }
CpuRegs leaf1(const CpuProbe& p) { return p.cpuid(1, 0); }

}  // namespace

// Every x86-64 processor has the identification instruction.
int zar_has_cpuid(const CpuProbe&) { return 1; }
uint32_t zar_max_cpuid_input(const CpuProbe& p) { return p.cpuid(0, 0).eax; }
int zar_is_GenuineIntel(const CpuProbe& p) { return is_genuine_intel(p); }

int zar_is_avx_extension(const CpuProbe& p) {
  const CpuRegs r = leaf1(p);
  if (!bit(r.ecx, 27) || !bit(r.ecx, 28)) return 0;
  return (p.xgetbv(0) & 0x6) == 0x6 ? 1 : 0;
}

int zar_has_rdtsc(const CpuProbe& p) { return bit(leaf1(p).edx, 4); }
int zar_is_mmx_extension(const CpuProbe& p) { return bit(leaf1(p).edx, 23); }
int zar_is_ssx_extension(const CpuProbe& p) { return bit(leaf1(p).edx, 25); }
int zar_is_wni_extension(const CpuProbe& p) { return bit(leaf1(p).edx, 26); }
int zar_is_htt_extension(const CpuProbe& p) {
  const CpuRegs r = leaf1(p);
  return bit(r.edx, 28) && ((r.ebx >> 16) & 0xFF) > 1 ? 1 : 0;
}
int zar_is_pni_extension(const CpuProbe& p) { return bit(leaf1(p).ecx, 0); }
int zar_is_mni_extension(const CpuProbe& p) { return bit(leaf1(p).ecx, 9); }
int zar_is_sse41_extension(const CpuProbe& p) { return bit(leaf1(p).ecx, 19); }
int zar_is_sse42_extension(const CpuProbe& p) { return bit(leaf1(p).ecx, 20); }
int zar_is_movbe(const CpuProbe& p) { return bit(leaf1(p).ecx, 22); }

int zar_is_x64_extension(const CpuProbe& p) {
  if (p.cpuid(0x80000000u, 0).eax < 0x80000001u) return 0;
  return bit(p.cpuid(0x80000001u, 0).edx, 29);
}

int zar_get_cores_on_die(const CpuProbe& p) {
  if (zar_max_cpuid_input(p) < 4) return 1;
  return int(p.cpuid(4, 0).eax >> 26) + 1;
}

uint64_t zar_get_tsc_counter() { return __rdtsc(); }

uint32_t zar_get_cpu_ident(ZarCpuIdent* id, const CpuProbe& p) {
  const CpuRegs r1 = leaf1(p);
  const CpuRegs r2 = p.cpuid(2, 0);
  id->family = (r1.eax >> 8) & 0xF;
  id->stepping = r1.eax & 0xF;
  id->model = (r1.eax >> 4) & 0xF;
  id->type = (r1.eax >> 12) & 0x3;
  id->leaf1_edx = r1.edx;
  id->leaf2_eax = r2.eax;
  id->leaf2_edx = r2.edx;
  id->mmx = bit(r1.edx, 23);
  id->sse = bit(r1.edx, 25);
  id->sse2 = bit(r1.edx, 26);
  id->htt = uint32_t(zar_is_htt_extension(p));
  id->sse3 = bit(r1.ecx, 0);
  id->x64 = uint32_t(zar_is_x64_extension(p));
  id->ssse3 = bit(r1.ecx, 9);
  id->cores_on_die = uint32_t(zar_get_cores_on_die(p));
  id->sse41 = bit(r1.ecx, 19);
  id->sse42 = bit(r1.ecx, 20);
  id->ext_family = (r1.eax >> 20) & 0xFF;
  id->ext_model = (r1.eax >> 16) & 0xF;
  id->movbe = bit(r1.ecx, 22);
  id->avx = bit(r1.ecx, 28);
  id->osxsave = bit(r1.ecx, 27);
  return r2.eax;
}

}  // namespace zari
