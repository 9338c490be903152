// Stand-in for the one-value sine, cosine and square root that the transform tables provide;
// removed when they land.
#include <math.h>

#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN
double ZB(zariCosOne)(double x) { return cos(x); }
double ZB(zariSinOne)(double x) { return sin(x); }
double ZB(zariSqrtOne)(double x) { return sqrt(x); }
ZARI_BUILD_END
