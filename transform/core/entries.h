// The dispatched entries: X(result, name, (parameters), (arguments)).
// The order is that of the dispatch tables.
#ifndef ZARI_CORE_ENTRIES_H
#define ZARI_CORE_ENTRIES_H

#define ZARI_FOR_EACH_ENTRY(X)                    \
  X(void, zariFree, (void* ptr), (ptr))           \
  X(Zari8u*, zariMalloc_8u, (int len), (len))

#endif
