// Processor identification and the choice of a build: build-independent, and written as pure
// functions of a probe so that every answer a processor can give is testable on this one.
#ifndef ZARI_CORE_CPU_H
#define ZARI_CORE_CPU_H

#include <atomic>
#include <cstdint>

namespace zari {

struct CpuRegs {
  uint32_t eax, ebx, ecx, edx;
};

// The two questions the library asks the processor. Tests substitute their own answers.
struct CpuProbe {
  CpuRegs (*cpuid)(uint32_t leaf, uint32_t subleaf);
  uint64_t (*xgetbv)(uint32_t xcr);
};

// The real processor.
const CpuProbe& hardware_probe();
// The probe the library asks: the real processor, or a test's since its init_with_probe.
const CpuProbe& current_probe();

// Feature bits of the feature word.
enum : uint64_t {
  featMMX = 0x1,
  featSSE = 0x2,
  featSSE2 = 0x4,
  featSSE3 = 0x8,
  featSSSE3 = 0x10,
  featMOVBE = 0x20,
  featSSE41 = 0x40,
  featSSE42 = 0x80,
  featAVX = 0x100,
  featAVXState = 0x200,
  featAES = 0x400,
  featPCLMULQDQ = 0x800,
  featF11Vector = 0x1000,
  featRDRAND = 0x2000,
  featF16C = 0x4000,
  featAVX2 = 0x8000,  // together with FMA, BMI1 and BMI2
  featADX = 0x10000,
  featRDSEED = 0x20000,
  featPREFETCHW = 0x40000,
  featSHA = 0x80000,
  featAVX512F = 0x100000,
  featAVX512CD = 0x200000,
  featAVX512ER = 0x400000,
  featAVX512PF = 0x800000,
  featAVX512BW = 0x1000000,
  featAVX512DQ = 0x2000000,
  featAVX512VL = 0x4000000,
  featAVX512VBMI = 0x8000000,
  featF11Model1 = 0x80000000,
};

// Builds the feature word from the probe's answers.
uint64_t feature_word(const CpuProbe& probe);

// 1 when the vendor string of leaf 0 is "GenuineIntel".
int is_genuine_intel(const CpuProbe& probe);

// Validates request against the processor's feature word, chooses the build index and the mask
// in force; returns the selection status. Pure: no process state is touched.
int choose_build(uint64_t request, uint64_t features, uint64_t* mask, int32_t* index);

// Process-wide state of the dispatch: the CPU build index, -1 until the first initialisation.
extern std::atomic<int32_t> zarJumpIndexForMergedLibs;
int32_t jump_index();
uint64_t features_mask();

// Runs zarInit against the given probe instead of the processor (tests only): rebuilds the
// cached feature word and stores mask and index exactly as zarInit does.
int init_with_probe(const CpuProbe& probe);

// ---- processor queries --------------------------------------------------------------------
// Each asks the probe it is given (by default the library's own), so tests answer for any
// processor. Flags are 0 or 1.

int zar_has_cpuid(const CpuProbe& p = current_probe());
// EAX of leaf 0: the highest basic leaf.
uint32_t zar_max_cpuid_input(const CpuProbe& p = current_probe());
int zar_is_GenuineIntel(const CpuProbe& p = current_probe());
// OSXSAVE and AVX reported, and the OS saves SSE and AVX state; XGETBV only after OSXSAVE.
int zar_is_avx_extension(const CpuProbe& p = current_probe());
int zar_has_rdtsc(const CpuProbe& p = current_probe());
int zar_is_mmx_extension(const CpuProbe& p = current_probe());
int zar_is_ssx_extension(const CpuProbe& p = current_probe());
int zar_is_wni_extension(const CpuProbe& p = current_probe());
int zar_is_htt_extension(const CpuProbe& p = current_probe());
int zar_is_pni_extension(const CpuProbe& p = current_probe());
int zar_is_mni_extension(const CpuProbe& p = current_probe());
int zar_is_sse41_extension(const CpuProbe& p = current_probe());
int zar_is_sse42_extension(const CpuProbe& p = current_probe());
int zar_is_movbe(const CpuProbe& p = current_probe());
int zar_is_x64_extension(const CpuProbe& p = current_probe());
int zar_get_cores_on_die(const CpuProbe& p = current_probe());
// The time-stamp counter; the probe does not stand in for it.
uint64_t zar_get_tsc_counter();

// The record zar_get_cpu_ident fills, field by field in this order.
struct ZarCpuIdent {
  uint32_t family, stepping, model, type;
  uint32_t leaf1_edx, leaf2_eax, leaf2_edx;
  uint32_t mmx, unused, sse, sse2, htt, sse3, x64, ssse3, cores_on_die, sse41, sse42;
  uint32_t ext_family, ext_model, movbe, avx, osxsave;
};
// Fills every field but `unused`; returns EAX of leaf 2.
uint32_t zar_get_cpu_ident(ZarCpuIdent* ident, const CpuProbe& p = current_probe());

}  // namespace zari

#endif
