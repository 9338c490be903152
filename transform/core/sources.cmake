list(APPEND ZARI_COMMON_SOURCES
  core/cpu.cpp
  core/dispatch.cpp
  core/memory.cpp)
list(APPEND ZARI_BUILD_SOURCES
  core/memory_build.cpp)
list(APPEND ZARI_COMMON_SOURCES core/cpu_query.cpp core/cache.cpp core/fpu.cpp)
list(APPEND ZARI_BUILD_SOURCES core/sqrt_one.cpp core/magnitude.cpp)
list(APPEND ZARI_BUILD_SOURCES core/fill_copy.cpp core/fill_copy_sse.cpp core/fill_copy_avx.cpp)
list(APPEND ZARI_BUILD_SOURCES core/add_product.cpp core/mul_conj.cpp core/mul_const.cpp core/mul_perm.cpp)
