// The square root of one float, correctly rounded: the instruction already is (IEEE 754 asks
// it of the square root), and it returns a quiet NaN for a NaN and +Inf for +Inf.
#include <xmmintrin.h>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN

float ZB(zariSqrtOneF)(float x) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }

ZARI_BUILD_END
