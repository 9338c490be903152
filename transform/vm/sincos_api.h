// Per-build vector sine and cosine (see api.h for why there is no include guard). No dispatched
// entry exists: code of a build calls its own build's operations.
ZARI_BUILD_BEGIN
ZariStatus ZB(zariSin_32f_A24)(const Zari32f* src, Zari32f* dst, int len);
ZariStatus ZB(zariCos_32f_A24)(const Zari32f* src, Zari32f* dst, int len);
ZariStatus ZB(zariSin_64f_A53)(const Zari64f* src, Zari64f* dst, int len);
ZariStatus ZB(zariCos_64f_A53)(const Zari64f* src, Zari64f* dst, int len);
ZARI_BUILD_END

// The accuracy tables: per build and operation three kernels in the slot order LA, HA, EP. The
// operations above jump through slot 1; nothing in the library reads slots 0 and 2, which are
// here for the tests. A table is named with its build's code: own_zari_sSin_U8_ttab in sse3.
#ifndef ZARI_VM_TAB_sse3
#define ZARI_VM_TAB_sse3 U8
#define ZARI_VM_TAB_sse3m U8  // sse3m has no sine or cosine of its own: declared, never defined
#define ZARI_VM_TAB_sse42 Y8
#define ZARI_VM_TAB_avx E9
#define ZARI_VM_TAB_avx2 L9
#define ZARI_VM_TAB_avx512 Z0
#define ZARI_VM_TTAB_3(op, code) own_zari_##op##_##code##_ttab
#define ZARI_VM_TTAB_2(op, code) ZARI_VM_TTAB_3(op, code)
#define ZARI_VM_TTAB_1(op, build) ZARI_VM_TTAB_2(op, ZARI_VM_TAB_##build)
#define ZARI_VM_TTAB_0(op, build) ZARI_VM_TTAB_1(op, build)
#define ZARI_VM_TTAB(op) ZARI_VM_TTAB_0(op, ZARI_BUILD)
#endif
ZARI_BUILD_BEGIN
namespace vm {
typedef ZariStatus (*SinCos32f)(const Zari32f* src, Zari32f* dst, int len);
typedef ZariStatus (*SinCos64f)(const Zari64f* src, Zari64f* dst, int len);
extern const SinCos32f ZARI_VM_TTAB(sSin)[3];
extern const SinCos32f ZARI_VM_TTAB(sCos)[3];
extern const SinCos64f ZARI_VM_TTAB(dSin)[3];
extern const SinCos64f ZARI_VM_TTAB(dCos)[3];
}  // namespace vm
ZARI_BUILD_END
