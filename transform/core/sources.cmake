list(APPEND ZARI_COMMON_SOURCES
  core/cpu.cpp
  core/dispatch.cpp
  core/memory.cpp)
list(APPEND ZARI_BUILD_SOURCES
  core/memory_build.cpp)
