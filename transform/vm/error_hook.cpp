#include "vm/error_hook.h"

namespace zari {

// Weak, so that a program's own definition wins at link time.
__attribute__((weak)) void own_zari_sError(int, int, const float*, const float*, float*, float*,
                                           const int*) {}
__attribute__((weak)) void own_zari_dError(int, int, const double*, const double*, double*,
                                           double*, const int*) {}

}  // namespace zari
