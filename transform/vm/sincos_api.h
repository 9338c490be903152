// Per-build vector sine and cosine (see api.h for why there is no include guard). No dispatched
// entry exists: code of a build calls its own build's operations.
ZARI_BUILD_BEGIN
ZariStatus ZB(zariSin_32f_A24)(const Zari32f* src, Zari32f* dst, int len);
ZariStatus ZB(zariCos_32f_A24)(const Zari32f* src, Zari32f* dst, int len);
ZariStatus ZB(zariSin_64f_A53)(const Zari64f* src, Zari64f* dst, int len);
ZariStatus ZB(zariCos_64f_A53)(const Zari64f* src, Zari64f* dst, int len);
ZARI_BUILD_END
