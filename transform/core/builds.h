// The list of CPU builds, for code that names every build: the dispatch tables, the tests and
// the benchmarks. Usable from build-independent code.
#ifndef ZARI_CORE_BUILDS_H
#define ZARI_CORE_BUILDS_H

#define ZARI_CAT2(a, b) a##_##b
#define ZARI_CAT(a, b) ZARI_CAT2(a, b)
#define ZARI_STR2(a) #a
#define ZARI_STR(a) ZARI_STR2(a)

// Builds in the order of the CPU build index (0 to 4); sse3m is not here: it is reached only
// through the MOVBE split inside build 0.
#define ZARI_FOR_EACH_BUILD(X) X(sse3) X(sse42) X(avx) X(avx2) X(avx512)
// The FFT layer's families, sse3m included.
#define ZARI_FOR_EACH_FFT_BUILD(X) X(sse3) X(sse3m) X(sse42) X(avx) X(avx2) X(avx512)

#define ZARI_BUILD_COUNT 5

// ZB(ownsCopy_8u) is avx2_ownsCopy_8u while ZARI_BUILD is avx2. Expanded where it is used, so
// code that names several builds can redefine ZARI_BUILD between inclusions of an api header.
#define ZB(name) ZARI_CAT(ZARI_BUILD, name)
// Internal routines of a build are spelled <build>_owns_<name>, except in sse3m, whose copies of
// the FFT layer spell them sse3m_zari_<name>: ZOWNS(cRadix4Fwd_32fc).
#define ZARI_OWNS_STEM_sse3 owns
#define ZARI_OWNS_STEM_sse3m zari
#define ZARI_OWNS_STEM_sse42 owns
#define ZARI_OWNS_STEM_avx owns
#define ZARI_OWNS_STEM_avx2 owns
#define ZARI_OWNS_STEM_avx512 owns
#define ZOWNS(name) ZARI_CAT(ZARI_BUILD, ZARI_CAT(ZARI_CAT(ZARI_OWNS_STEM, ZARI_BUILD), name))
#define ZARI_BUILD_BEGIN namespace zari { namespace ZARI_BUILD {
#define ZARI_BUILD_END } }

#endif
