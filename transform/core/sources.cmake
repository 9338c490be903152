list(APPEND ZARI_COMMON_SOURCES
  core/cpu.cpp
  core/dispatch.cpp
  core/memory.cpp)
list(APPEND ZARI_BUILD_SOURCES
  core/memory_build.cpp)
list(APPEND ZARI_COMMON_SOURCES core/cpu_query.cpp core/cache.cpp core/fpu.cpp)
list(APPEND ZARI_BUILD_SOURCES core/sqrt_one.cpp core/magnitude.cpp)
