// The dispatched entries: X(result, name, (parameters), (arguments)).
// The order is that of the dispatch tables.
#ifndef ZARI_CORE_ENTRIES_H
#define ZARI_CORE_ENTRIES_H

#define ZARI_FOR_EACH_ENTRY(X)                    \
  X(void, zariFree, (void* ptr), (ptr))           \
  X(Zari8u*, zariMalloc_8u, (int len), (len))  \
  X(ZariStatus, zariMagnitude_32fc, (const Zari32fc* src, Zari32f* dst, int len), (src, dst, len))

#endif
