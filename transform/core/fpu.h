// The floating-point control and status registers of the calling thread: the x87 control and
// status words and MXCSR. Build-independent; nothing here keeps state.
#ifndef ZARI_CORE_FPU_H
#define ZARI_CORE_FPU_H

#include <cstdint>

namespace zari {

// x87 control word in the low 16 bits.
int32_t ps_get_cw_fpu();
// Control word = (old & ~mask) | (value & mask); returns the old word.
int32_t ps_set_cw_fpu(int32_t value, int32_t mask);
int32_t ps_get_sw_fpu();
// Returns the status word as it was, then clears the exception flags.
int32_t ps_clear_fpu();
void zar_set_cw_fpu(int32_t value);
// Writes (old & ~mask) | value only when (old & mask) differs from value; returns the old word.
int32_t zar_set_rcpc_fpu(int32_t value, int32_t mask);

uint32_t ps_get_ssx();
// MXCSR = (old & ~mask) | (value & mask); returns the old MXCSR.
uint32_t ps_set_ssx(uint32_t value, uint32_t mask);
// Returns the old MXCSR and sets 0x1F80: all exceptions masked, no flags, round to nearest.
uint32_t zar_clear_ssx();
void zar_set_cw_ssx(uint32_t value);
// rc is the rounding field in place (0, 0x2000, 0x4000, 0x6000); returns the old MXCSR.
uint32_t zar_set_rc_ssx(uint32_t rc);
// 1 when the processor honours denormals-are-zero.
int zar_tst_daz_ssx();

// The x87 words in the abstract form: exception masks / flags invalid 0x10, zero divide 0x8,
// overflow 0x4, underflow 0x2, inexact 0x1, denormal 0x80000; rounding 0x300; precision 64-bit
// 0, 53-bit 0x10000, 24-bit 0x20000; infinity control 0x40000.
enum : uint32_t {
  em_invalid = 0x10,
  em_zerodivide = 0x8,
  em_overflow = 0x4,
  em_underflow = 0x2,
  em_inexact = 0x1,
  em_denormal = 0x80000,
  rc_mask = 0x300,
  pc_53 = 0x10000,
  pc_24 = 0x20000,
  pc_mask = 0x30000,
  ic_affine = 0x40000,
};
// Pending x87 exception flags (after waiting for pending exceptions).
uint32_t zar_status87();
// The same, then clears the flags.
uint32_t zar_clear87();
// Merges (value & mask) into the control word and returns the merged word, abstract form.
uint32_t zar_control87(uint32_t value, uint32_t mask);

// The control-word mapping behind zar_control87, pure.
uint32_t abstract_from_cw(uint16_t cw);
uint16_t cw_from_abstract(uint32_t abstract);
uint32_t abstract_from_sw(uint16_t sw);

int zar_isnan(double x);
int zar_finite(double x);

}  // namespace zari

#endif
