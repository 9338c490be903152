#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/fpu.h"

namespace {

using namespace zari;

// Every test leaves the thread's control words as it found them.
class Fpu : public ::testing::Test {
 protected:
  void SetUp() override {
    cw_ = ps_get_cw_fpu();
    mxcsr_ = ps_get_ssx();
  }
  void TearDown() override {
    zar_set_cw_fpu(cw_);
    zar_set_cw_ssx(mxcsr_);
    ps_clear_fpu();
  }
  int32_t cw_;
  uint32_t mxcsr_;
};

// 1/0 in x87: sets the zero-divide flag (masked, so no trap).
void x87_divide_by_zero() {
  const double zero = 0.0;
  __asm__ volatile("fld1\n\tfdivl %0\n\tfstp %%st(0)" : : "m"(zero) : "st");
}

TEST_F(Fpu, X87ControlWordSetUnderMask) {
  struct Row {
    int32_t value, mask;
  } rows[] = {{0x300, 0x300}, {0x000, 0x300}, {0x200, 0x300}, {0xC00, 0xC00}, {0x03F, 0xF3F}};
  for (const Row& r : rows) {
    const int32_t before = ps_get_cw_fpu();
    EXPECT_EQ(ps_set_cw_fpu(r.value, r.mask), before);
    const int32_t after = ps_get_cw_fpu();
    EXPECT_EQ(after & ~r.mask & 0x1F3F, before & ~r.mask & 0x1F3F) << std::hex << r.value;
    EXPECT_EQ(after & r.mask, r.value & r.mask) << std::hex << r.value;
  }
  // The save / 64-bit precision / restore pattern of the table builders' huge-argument path.
  zar_set_cw_fpu(0x027F);  // 53-bit precision
  const int32_t saved = ps_get_cw_fpu();
  ps_set_cw_fpu(0x300, 0x300);
  EXPECT_EQ(ps_get_cw_fpu() & 0x300, 0x300);
  ps_set_cw_fpu(saved, 0xF3F);
  EXPECT_EQ(ps_get_cw_fpu() & 0xF3F, saved & 0xF3F);
}

TEST_F(Fpu, X87RoundingAndPrecisionOnlyWhenTheyDiffer) {
  zar_set_cw_fpu(0x037F);
  EXPECT_EQ(zar_set_rcpc_fpu(0xC00, 0xC00), 0x037F);
  EXPECT_EQ(ps_get_cw_fpu() & 0xFFF, 0xF7F);
  EXPECT_EQ(zar_set_rcpc_fpu(0xC00, 0xC00), 0x0F7F);  // already so: unchanged
  EXPECT_EQ(zar_set_rcpc_fpu(0x200, 0x300), 0x0F7F);
  EXPECT_EQ(ps_get_cw_fpu() & 0xFFF, 0xE7F);
}

TEST_F(Fpu, X87StatusFlagsReadAndCleared) {
  ps_clear_fpu();
  EXPECT_EQ(zar_status87(), 0u);
  x87_divide_by_zero();
  EXPECT_EQ(ps_get_sw_fpu() & 0x4, 0x4);
  EXPECT_EQ(zar_status87(), uint32_t(em_zerodivide));
  EXPECT_EQ(zar_clear87(), uint32_t(em_zerodivide));
  EXPECT_EQ(zar_status87(), 0u);
  x87_divide_by_zero();
  EXPECT_EQ(ps_clear_fpu() & 0x3F, 0x4);
  EXPECT_EQ(ps_get_sw_fpu() & 0x3F, 0);
}

TEST(X87AbstractForm, ControlWordMapping) {
  struct Row {
    uint16_t cw;
    uint32_t abstract;
  } rows[] = {
      {0x037F, 0x8001F},                    // power-on: all masked, 64-bit, nearest
      {0x027F, 0x8001F | pc_53},
      {0x007F, 0x8001F | pc_24},
      {0x0C00 | 0x0300, rc_mask},           // nothing masked, truncate
      {0x1000 | 0x0300 | 0x01, ic_affine | em_invalid},
      {0x0300 | 0x02, em_denormal},
      {0x0300 | 0x04 | 0x20, em_zerodivide | em_inexact},
      {0x0300 | 0x08 | 0x10, em_overflow | em_underflow},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(abstract_from_cw(r.cw), r.abstract) << std::hex << r.cw;
    // Written back, reserved bits 6, 7 and 13 to 15 are 0.
    EXPECT_EQ(cw_from_abstract(r.abstract), r.cw & 0x1F3F) << std::hex << r.cw;
  }
  EXPECT_EQ(abstract_from_cw(0x017F) & pc_mask, 0u) << "reserved precision reads as 64-bit";
  EXPECT_EQ(cw_from_abstract(pc_mask) & 0x300, 0) << "0x30000 selects 24 bits";
  EXPECT_EQ(abstract_from_sw(0x3F), 0x8001Fu);
}

TEST_F(Fpu, Control87MergesUnderMask) {
  zar_set_cw_fpu(0x037F);
  const uint32_t merged = zar_control87(pc_53 | 0x100, pc_mask | rc_mask);
  EXPECT_EQ(merged, 0x8001Fu | pc_53 | 0x100);
  EXPECT_EQ(ps_get_cw_fpu() & ~0x40, 0x063F) << "bit 6 is reserved; processors read it as 1";
  EXPECT_EQ(zar_control87(0, 0), merged);
}

TEST_F(Fpu, MxcsrOperations) {
  zar_set_cw_ssx(0x1F80);
  EXPECT_EQ(ps_set_ssx(0x6000 | 0x8040, 0x6000), 0x1F80u);
  EXPECT_EQ(ps_get_ssx(), 0x7F80u) << "only the bits under the mask";
  EXPECT_EQ(zar_set_rc_ssx(0x2000), 0x7F80u);
  EXPECT_EQ(ps_get_ssx(), 0x3F80u);
  zar_set_cw_ssx(0x9FC0 | 0x3);
  EXPECT_EQ(zar_clear_ssx(), 0x9FC3u);
  EXPECT_EQ(ps_get_ssx(), 0x1F80u);
  EXPECT_EQ(zar_tst_daz_ssx(), 1) << "every x86-64 processor since the first has DAZ";
}

TEST(FloatClass, IsNanAndFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double qnan = std::numeric_limits<double>::quiet_NaN();
  const double snan = std::numeric_limits<double>::signaling_NaN();
  struct Row {
    double x;
    int isnan, finite;
  } rows[] = {{inf, 0, 0},       {-inf, 0, 0},      {qnan, 1, 0},      {-qnan, 1, 0},
              {snan, 1, 0},      {DBL_MAX, 0, 1},   {-DBL_MAX, 0, 1},  {0.0, 0, 1},
              {-0.0, 0, 1},      {DBL_TRUE_MIN, 0, 1}, {1.5, 0, 1}};
  for (const Row& r : rows) {
    EXPECT_EQ(zar_isnan(r.x), r.isnan) << r.x;
    EXPECT_EQ(zar_finite(r.x), r.finite) << r.x;
  }
}

}  // namespace
