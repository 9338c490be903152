// Which kernel each build's sine and cosine tables hold. A kernel's name carries the code of the
// instruction set it was written for, and one kernel may stand in the tables of two builds:
// sse3 and sse42 share their single-precision high-accuracy kernels, their double-precision
// high-accuracy sine and their single- and double-precision lower-accuracy cosines, so the same
// names stand in both builds' tables (each build compiles its own copy in its own namespace).
#ifndef ZARI_VM_NAMES_H
#define ZARI_VM_NAMES_H

#include "core/build.h"

// Per build, the code of each kernel by class and operation: high accuracy (S: both
// single-precision kernels, DSIN, DCOS), lower accuracy (LA_SSIN, LA_SCOS, LA_DSIN, LA_DCOS).
// The tables' own code (U8 for sse3, Y8 for sse42, ...) is ZARI_VM_TAB_<build> in sincos_api.h.
#if defined(ZARI_BUILD_SSE3)
#define ZARI_VM_S E7
#define ZARI_VM_DSIN U8
#define ZARI_VM_DCOS U8
#define ZARI_VM_LA_SSIN E7
#define ZARI_VM_LA_SCOS U8
#define ZARI_VM_LA_DSIN U8
#define ZARI_VM_LA_DCOS U8
#elif defined(ZARI_BUILD_SSE42)
#define ZARI_VM_S E7
#define ZARI_VM_DSIN U8
#define ZARI_VM_DCOS Y8
#define ZARI_VM_LA_SSIN U8
#define ZARI_VM_LA_SCOS U8
#define ZARI_VM_LA_DSIN Y8
#define ZARI_VM_LA_DCOS U8
#elif defined(ZARI_BUILD_AVX)
#define ZARI_VM_S E9
#define ZARI_VM_DSIN E9
#define ZARI_VM_DCOS E9
#define ZARI_VM_LA_SSIN E9
#define ZARI_VM_LA_SCOS E9
#define ZARI_VM_LA_DSIN E9
#define ZARI_VM_LA_DCOS E9
#elif defined(ZARI_BUILD_AVX2)
#define ZARI_VM_S L9
#define ZARI_VM_DSIN L9
#define ZARI_VM_DCOS L9
#define ZARI_VM_LA_SSIN L9
#define ZARI_VM_LA_SCOS L9
#define ZARI_VM_LA_DSIN L9
#define ZARI_VM_LA_DCOS L9
#elif defined(ZARI_BUILD_AVX512)
#define ZARI_VM_S Z0
#define ZARI_VM_DSIN Z0
#define ZARI_VM_DCOS Z0
#define ZARI_VM_LA_SSIN Z0
#define ZARI_VM_LA_SCOS Z0
#define ZARI_VM_LA_DSIN Z0
#define ZARI_VM_LA_DCOS Z0
#endif

#define ZARI_VM_PASTE4_(a, b, c, d) a##b##c##d
#define ZARI_VM_PASTE4(a, b, c, d) ZARI_VM_PASTE4_(a, b, c, d)
// own_zari_sSin_E7HAynn, own_zari_sCos_U8LAynn, own_zari_dSin_U8EPnnn, ...
#define ZARI_VM_HA(op, code) ZARI_VM_PASTE4(own_zari_, op##_, code, HAynn)
#define ZARI_VM_LA(op, code) ZARI_VM_PASTE4(own_zari_, op##_, code, LAynn)
#define ZARI_VM_EP(op, code) ZARI_VM_PASTE4(own_zari_, op##_, code, EPnnn)

#endif
