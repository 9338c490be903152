#pragma once

// The engine of the wet path: the partitioned convolver, which resamples the impulse response
// to the host's rate, matches its gain, plans its partitions and convolves every channel.
#include "convolver.h"

using WetConvolver = kovalt::Convolver;
