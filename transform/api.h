// Declarations of every per-build routine, in the namespace of the build named by ZARI_BUILD.
//
// No include guard on purpose: code that names several builds (the dispatch, the tests, the
// benchmarks) includes this once per build with ZARI_BUILD set to each. The headers below hold
// declarations only, which may repeat.
#include "zari.h"
#include "core/builds.h"

#include "core/memory_api.h"
#include "core/magnitude_api.h"
#include "fft/small_32f_api.h"
#include "fft/small_64f_api.h"
#include "fft/radix4_32f_api.h"
#include "fft/tables_api.h"
#include "fft/bitrev_api.h"
#include "fft/one_value_api.h"
#include "fft/radix4_64f_api.h"
#include "dft/small_api.h"
#include "fft/large_api.h"
#include "core/fill_copy_api.h"
#include "core/vector_api.h"
#include "dft/dft_api.h"
#include "dft/dft_radix1113_api.h"
#include "vm/sincos_api.h"
#include "fft/fft_api.h"
#include "dft/real_odd_api.h"
#include "dft/dft_split_api.h"
