// Every build's declarations at once, for code that names several builds: the dispatch tables,
// the tests and the benchmarks.
#ifndef ZARI_API_ALL_H
#define ZARI_API_ALL_H

#define ZARI_BUILD sse3
#include "api.h"
#undef ZARI_BUILD
#define ZARI_BUILD sse3m
#include "api.h"
#undef ZARI_BUILD
#define ZARI_BUILD sse42
#include "api.h"
#undef ZARI_BUILD
#define ZARI_BUILD avx
#include "api.h"
#undef ZARI_BUILD
#define ZARI_BUILD avx2
#include "api.h"
#undef ZARI_BUILD
#define ZARI_BUILD avx512
#include "api.h"
#undef ZARI_BUILD

#endif
