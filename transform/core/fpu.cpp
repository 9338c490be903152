#include "core/fpu.h"

#include <cstring>
#include <xmmintrin.h>

namespace zari {
namespace {

uint16_t fnstcw() {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void fldcw(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
uint16_t fnstsw() {
  uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}
void fnclex() { __asm__ volatile("fnclex"); }
void fwait() { __asm__ volatile("fwait"); }

// Exception bits 0 to 5 of the x87 words (IM/IE, DM/DE, ZM/ZE, OM/OE, UM/UE, PM/PE) and their
// abstract values.
constexpr uint32_t kExceptionMap[6] = {em_invalid, em_denormal, em_zerodivide,
                                       em_overflow, em_underflow, em_inexact};

}  // namespace

int32_t ps_get_cw_fpu() { return fnstcw(); }

int32_t ps_set_cw_fpu(int32_t value, int32_t mask) {
  const uint16_t old = fnstcw();
  fldcw(uint16_t((old & ~mask) | (value & mask)));
  return old;
}

int32_t ps_get_sw_fpu() { return fnstsw(); }

int32_t ps_clear_fpu() {
  const uint16_t sw = fnstsw();
  fnclex();
  return sw;
}

void zar_set_cw_fpu(int32_t value) { fldcw(uint16_t(value)); }

int32_t zar_set_rcpc_fpu(int32_t value, int32_t mask) {
  const uint16_t old = fnstcw();
  if ((old & mask) != value) fldcw(uint16_t((old & ~mask) | value));
  return old;
}

uint32_t ps_get_ssx() { return _mm_getcsr(); }

uint32_t ps_set_ssx(uint32_t value, uint32_t mask) {
  const uint32_t old = _mm_getcsr();
  _mm_setcsr((old & ~mask) | (value & mask));
  return old;
}

uint32_t zar_clear_ssx() {
  const uint32_t old = _mm_getcsr();
  _mm_setcsr(0x1F80);
  return old;
}

void zar_set_cw_ssx(uint32_t value) { _mm_setcsr(value); }

uint32_t zar_set_rc_ssx(uint32_t rc) {
  const uint32_t old = _mm_getcsr();
  if ((old & 0x6000) != rc) _mm_setcsr((old & ~0x6000u) | rc);
  return old;
}

int zar_tst_daz_ssx() {
  alignas(16) unsigned char area[512];
  std::memset(area, 0, sizeof area);
  __asm__ volatile("fxsave %0" : "=m"(area));
  uint32_t mxcsr_mask;
  std::memcpy(&mxcsr_mask, area + 28, sizeof mxcsr_mask);
  return mxcsr_mask != 0 && (mxcsr_mask & 0x40) ? 1 : 0;
}

uint32_t abstract_from_cw(uint16_t cw) {
  uint32_t a = 0;
  for (int b = 0; b < 6; ++b)
    if (cw & (1u << b)) a |= kExceptionMap[b];
  a |= uint32_t(cw >> 2) & rc_mask;
  switch ((cw >> 8) & 3) {
    case 2: a |= pc_53; break;
    case 0: a |= pc_24; break;
    default: break;  // 64-bit, and the reserved value, read as 0
  }
  if (cw & 0x1000) a |= ic_affine;
  return a;
}

uint16_t cw_from_abstract(uint32_t a) {
  uint32_t cw = 0;
  for (int b = 0; b < 6; ++b)
    if (a & kExceptionMap[b]) cw |= 1u << b;
  cw |= (a & rc_mask) << 2;
  const uint32_t pc = a & pc_mask;
  cw |= (pc == 0 ? 3u : pc == pc_53 ? 2u : 0u) << 8;
  if (a & ic_affine) cw |= 0x1000;
  return uint16_t(cw);
}

uint32_t abstract_from_sw(uint16_t sw) {
  uint32_t a = 0;
  for (int b = 0; b < 6; ++b)
    if (sw & (1u << b)) a |= kExceptionMap[b];
  return a;
}

uint32_t zar_status87() {
  fwait();
  return abstract_from_sw(fnstsw());
}

uint32_t zar_clear87() {
  const uint32_t a = abstract_from_sw(fnstsw());
  fnclex();
  return a;
}

uint32_t zar_control87(uint32_t value, uint32_t mask) {
  fwait();
  const uint32_t merged = (value & mask) | (abstract_from_cw(fnstcw()) & ~mask);
  fldcw(cw_from_abstract(merged));
  return merged;
}

int zar_isnan(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return (b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (b & 0xFFFFFFFFFFFFFull) ? 1 : 0;
}

int zar_finite(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return (b & 0x7FF0000000000000ull) == 0x7FF0000000000000ull ? 0 : 1;
}

}  // namespace zari
