// Which kernel each build's sine and cosine tables hold. A kernel's name carries the code of the
// instruction set it was written for; sse3 and sse42 share their single-precision kernels and
// their double-precision sine, so the same names stand in both builds' tables.
#ifndef ZARI_VM_NAMES_H
#define ZARI_VM_NAMES_H

#include "core/build.h"

#if defined(ZARI_BUILD_SSE3)
#define ZARI_VM_TAB U8
#define ZARI_VM_S E7
#define ZARI_VM_DSIN U8
#define ZARI_VM_DCOS U8
#elif defined(ZARI_BUILD_SSE42)
#define ZARI_VM_TAB Y8
#define ZARI_VM_S E7
#define ZARI_VM_DSIN U8
#define ZARI_VM_DCOS Y8
#elif defined(ZARI_BUILD_AVX)
#define ZARI_VM_TAB E9
#define ZARI_VM_S E9
#define ZARI_VM_DSIN E9
#define ZARI_VM_DCOS E9
#elif defined(ZARI_BUILD_AVX2)
#define ZARI_VM_TAB L9
#define ZARI_VM_S L9
#define ZARI_VM_DSIN L9
#define ZARI_VM_DCOS L9
#elif defined(ZARI_BUILD_AVX512)
#define ZARI_VM_TAB Z0
#define ZARI_VM_S Z0
#define ZARI_VM_DSIN Z0
#define ZARI_VM_DCOS Z0
#endif

#define ZARI_VM_PASTE3_(a, b, c) a##b##c
#define ZARI_VM_PASTE3(a, b, c) ZARI_VM_PASTE3_(a, b, c)
// own_zari_sSin_E7HAynn, own_zari_sSin_U8_ttab, ...
#define ZARI_VM_KERNEL(op, code) ZARI_VM_PASTE3(own_zari_##op##_, code, HAynn)
#define ZARI_VM_TABLE(op) ZARI_VM_PASTE3(own_zari_##op##_, ZARI_VM_TAB, _ttab)

#endif
