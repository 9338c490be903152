// Per-build one-value sine, cosine and square root (see api.h for why there is no include
// guard). No dispatched entry: each caller calls its own build's copy. The FFT layer's sse3m
// build calls the sse3 copies.
ZARI_BUILD_BEGIN
double ZB(zariSinOne)(double x);
double ZB(zariCosOne)(double x);
double ZB(ownsSinOne)(double x);
double ZB(ownsCosOne)(double x);
double ZB(ownsSinOne_m7y8)(double x);
double ZB(ownsCosOne_m7y8)(double x);
// Bit 0 of the selector asks for the cosine in result[0], bit 1 for the sine in result[1].
// Finite |x| >= 90112 only.
void ZB(ownsSinCosHuge)(double* result, unsigned char selector, double x);
// x - K*pi/4 as y[0] + y[1], x finite and >= pi/4, the x87 precision at 64 bits; returns the
// octant count plus flag (its parity selects K's).
int ZB(ownsReducePi)(int flag, double* y, long double x);

double ZB(zariSqrtOne)(double x);
double ZB(ownsSqrtOne)(double x);
float ZB(ownsSqrtOneF)(float x);
ZARI_BUILD_END
