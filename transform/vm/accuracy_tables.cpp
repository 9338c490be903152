// The build's four accuracy tables and the four operations that jump through them. A class's
// kernels enter as their slot of each table; the operations read slot 1 (high accuracy) only.
#include "vm/sincos_kernels.h"

ZARI_BUILD_BEGIN
namespace vm {

// Slots LA, HA, EP. A slot whose class has no kernel in this precision yet is null; nothing in
// the library reads slots 0 and 2.
constexpr SinCos32f ZARI_VM_TTAB(sSin)[3] = {
    &ZARI_VM_LA(sSin, ZARI_VM_LA_SSIN),
    &ZARI_VM_HA(sSin, ZARI_VM_S),
    nullptr,
};
constexpr SinCos32f ZARI_VM_TTAB(sCos)[3] = {
    &ZARI_VM_LA(sCos, ZARI_VM_LA_SCOS),
    &ZARI_VM_HA(sCos, ZARI_VM_S),
    nullptr,
};
constexpr SinCos64f ZARI_VM_TTAB(dSin)[3] = {
    &ZARI_VM_LA(dSin, ZARI_VM_LA_DSIN),
    &ZARI_VM_HA(dSin, ZARI_VM_DSIN),
    nullptr,
};
constexpr SinCos64f ZARI_VM_TTAB(dCos)[3] = {
    &ZARI_VM_LA(dCos, ZARI_VM_LA_DCOS),
    &ZARI_VM_HA(dCos, ZARI_VM_DCOS),
    nullptr,
};

}  // namespace vm

ZariStatus ZB(zariSin_32f_A24)(const Zari32f* src, Zari32f* dst, int len) {
  return vm::ZARI_VM_TTAB(sSin)[vm::kHA](src, dst, len);
}

ZariStatus ZB(zariCos_32f_A24)(const Zari32f* src, Zari32f* dst, int len) {
  return vm::ZARI_VM_TTAB(sCos)[vm::kHA](src, dst, len);
}

ZariStatus ZB(zariSin_64f_A53)(const Zari64f* src, Zari64f* dst, int len) {
  return vm::ZARI_VM_TTAB(dSin)[vm::kHA](src, dst, len);
}

ZariStatus ZB(zariCos_64f_A53)(const Zari64f* src, Zari64f* dst, int len) {
  return vm::ZARI_VM_TTAB(dCos)[vm::kHA](src, dst, len);
}

ZARI_BUILD_END
