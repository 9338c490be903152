// Per-build routines of the allocator (see api.h for why there is no include guard).
ZARI_BUILD_BEGIN
Zari8u* ZB(zariMalloc_8u)(int len);
void ZB(zariFree)(void* ptr);
ZARI_BUILD_END
