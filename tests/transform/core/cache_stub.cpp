// Until the library answers the cache-size query itself, this test program answers it: a
// 1 MiB cache, so that the public copies and fills of 4 MiB and more take their streaming
// paths. The paths for every other answer are tested through the routines that take the size.
#include "zari.h"

extern "C" ZariStatus zarGetMaxCacheSizeB(int* size) {
  if (!size) return statusNullPointer;
  *size = 1 << 20;
  return statusOk;
}
