// The unprefixed entries. Each is one load of the build index and one indirect call through
// the entry's table; slot -1 of every table is the entry's first-call stub, which initialises
// the library and comes back through the same entry, so the index is never tested on the path.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/builds.h"
#include "core/cpu.h"
#include "core/entries.h"
#include "core/frame.h"
#include "zari.h"

#include "api_all.h"

namespace {

// A build left out of the library (ZARI_HAS_<build> 0) fills its slots with a stop: a process
// whose processor selects it must not run code that was never compiled.
[[noreturn]] void missing_build() {
  std::fputs("zari: the build this processor selects was not compiled into this library\n", stderr);
  std::abort();
}

#define ZARI_PICK_1(build, name) &zari::build::build##_##name,
#define ZARI_PICK_0(build, name) missing_##name,
#define ZARI_PICK(has, build, name) ZARI_PICK_##has(build, name)
#define ZARI_PICK_X(has, build, name) ZARI_PICK(has, build, name)
#define ZARI_BODY(build, name) ZARI_PICK_X(ZARI_HAS_##build, build, name)
#define ZARI_TABLE(ret, name, params, args)                                    \
  ret stub_##name params;                                                      \
  [[maybe_unused]] ret missing_##name params {                                 \
    missing_build();                                                           \
  }                                                                            \
  using fn_##name = ret(*) params;                                             \
  const fn_##name table_##name[ZARI_BUILD_COUNT + 1] = {                       \
      stub_##name, ZARI_BODY(sse3, name) ZARI_BODY(sse42, name)                \
      ZARI_BODY(avx, name) ZARI_BODY(avx2, name) ZARI_BODY(avx512, name)};
ZARI_FOR_EACH_ENTRY(ZARI_TABLE)
#undef ZARI_TABLE
#undef ZARI_BODY
#undef ZARI_PICK_X
#undef ZARI_PICK
#undef ZARI_PICK_0
#undef ZARI_PICK_1

}  // namespace

extern "C" {
#define ZARI_ENTRY(ret, name, params, args) \
  ret name params { return table_##name[zari::zarJumpIndexForMergedLibs.load(std::memory_order_acquire) + 1] args; }
ZARI_FOR_EACH_ENTRY(ZARI_ENTRY)
#undef ZARI_ENTRY
}

namespace {
#define ZARI_STUB(ret, name, params, args) \
  ret stub_##name params {                 \
    zarSafeInit();                         \
    return name args;                      \
  }
ZARI_FOR_EACH_ENTRY(ZARI_STUB)
#undef ZARI_STUB
}  // namespace
