// Every sine and cosine kernel of the build, by class; the accuracy tables (accuracy_tables.cpp)
// hold them. A per-build header: it opens the build's namespace itself.
#ifndef ZARI_VM_SINCOS_KERNELS_H
#define ZARI_VM_SINCOS_KERNELS_H

#include "api.h"
#include "vm/names.h"

ZARI_BUILD_BEGIN
namespace vm {

// The slots of the accuracy tables (sincos_api.h).
enum Slot { kLA = 0, kHA = 1, kEP = 2 };

// High accuracy: sincos_32f.cpp, sincos_64f.cpp.
int ZARI_VM_HA(sSin, ZARI_VM_S)(const Zari32f* src, Zari32f* dst, int len);
int ZARI_VM_HA(sCos, ZARI_VM_S)(const Zari32f* src, Zari32f* dst, int len);
int ZARI_VM_HA(dSin, ZARI_VM_DSIN)(const Zari64f* src, Zari64f* dst, int len);
int ZARI_VM_HA(dCos, ZARI_VM_DCOS)(const Zari64f* src, Zari64f* dst, int len);

// Lower accuracy, single precision: sincos_la_32f.cpp.
int ZARI_VM_LA(sSin, ZARI_VM_LA_SSIN)(const Zari32f* src, Zari32f* dst, int len);
int ZARI_VM_LA(sCos, ZARI_VM_LA_SCOS)(const Zari32f* src, Zari32f* dst, int len);

// Lower accuracy, double precision: sincos_la_64f.cpp.
int ZARI_VM_LA(dSin, ZARI_VM_LA_DSIN)(const Zari64f* src, Zari64f* dst, int len);
int ZARI_VM_LA(dCos, ZARI_VM_LA_DCOS)(const Zari64f* src, Zari64f* dst, int len);

}  // namespace vm
ZARI_BUILD_END

#endif
