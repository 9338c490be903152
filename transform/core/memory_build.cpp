// Every build hands allocation to the build-independent allocator: the block layout must be the
// same whichever build allocated it, since a block may outlive a change of the mask in force.
#include "core/build.h"
#include "api.h"

ZARI_BUILD_BEGIN

Zari8u* ZB(zariMalloc_8u)(int len) {
  if (len <= 0) return nullptr;
  return static_cast<Zari8u*>(zarMalloc(len));
}

void ZB(zariFree)(void* ptr) { zarFree(ptr); }

ZARI_BUILD_END
