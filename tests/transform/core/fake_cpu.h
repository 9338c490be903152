// A processor made of a table of identification answers, for the tests of identification, build
// choice and cache size. Answers not in the table are all zero. The probe records which leaves
// were asked and how often XGETBV ran, so a test can tell what the library looked at.
#ifndef ZARI_TESTS_FAKE_CPU_H
#define ZARI_TESTS_FAKE_CPU_H

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "core/cpu.h"

namespace zari_test {

struct FakeCpu {
  std::map<std::pair<uint32_t, uint32_t>, zari::CpuRegs> leaves;
  uint64_t xcr0 = 0;
  std::vector<uint32_t> asked;
  int xgetbv_calls = 0;

  // Vendor string and the highest basic and extended leaves.
  FakeCpu(const char* vendor, uint32_t max_basic, uint32_t max_ext = 0x80000008u) {
    zari::CpuRegs r{max_basic, 0, 0, 0};
    std::memcpy(&r.ebx, vendor, 4);
    std::memcpy(&r.edx, vendor + 4, 4);
    std::memcpy(&r.ecx, vendor + 8, 4);
    leaves[{0, 0}] = r;
    leaves[{0x80000000u, 0}] = {max_ext, 0, 0, 0};
  }
  zari::CpuRegs& leaf(uint32_t l, uint32_t sub = 0) { return leaves[{l, sub}]; }
  bool was_asked(uint32_t l) const {
    for (uint32_t a : asked)
      if (a == l) return true;
    return false;
  }

  // The probe that answers from the FakeCpu made current by Use.
  static const zari::CpuProbe& probe();

  // Makes a FakeCpu current for the probe while in scope.
  struct Use {
    explicit Use(FakeCpu& f);
    ~Use();
    FakeCpu* previous;
  };
};

inline FakeCpu*& current_fake() {
  static FakeCpu* f = nullptr;
  return f;
}

inline const zari::CpuProbe& FakeCpu::probe() {
  static const zari::CpuProbe p{
      [](uint32_t leaf, uint32_t sub) {
        FakeCpu* f = current_fake();
        f->asked.push_back(leaf);
        auto it = f->leaves.find({leaf, sub});
        return it == f->leaves.end() ? zari::CpuRegs{0, 0, 0, 0} : it->second;
      },
      [](uint32_t) {
        FakeCpu* f = current_fake();
        ++f->xgetbv_calls;
        return f->xcr0;
      }};
  return p;
}

inline FakeCpu::Use::Use(FakeCpu& f) : previous(current_fake()) { current_fake() = &f; }
inline FakeCpu::Use::~Use() { current_fake() = previous; }

}  // namespace zari_test

#endif
