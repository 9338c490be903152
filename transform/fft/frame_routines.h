// ZFRAME(name): the copy, fill, scaling and one-value routines the FFT layer calls. Each build
// calls its own, except sse3m, which compiles only the FFT layer and calls the sse3 family's
// (the same instruction set).
#ifndef ZARI_FFT_FRAME_ROUTINES_H
#define ZARI_FFT_FRAME_ROUTINES_H

#if defined(ZARI_BUILD_SSE3M)
#pragma push_macro("ZARI_BUILD")
#undef ZARI_BUILD
#define ZARI_BUILD sse3
#include "core/fill_copy_api.h"
#include "core/vector_api.h"
#include "fft/one_value_api.h"
#undef ZARI_BUILD
#pragma pop_macro("ZARI_BUILD")
#define ZFRAME(name) ::zari::sse3::sse3_##name
#else
#define ZFRAME(name) ZB(name)
#endif

#endif
