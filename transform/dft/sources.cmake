set(ZARI_DFT_KERNEL_SOURCES
  dft/dft_prime.cpp
  dft/dft_2p.cpp
  dft/dft_9.cpp
  dft/dft_12.cpp
  dft/dft_15.cpp)
list(APPEND ZARI_BUILD_SOURCES ${ZARI_DFT_KERNEL_SOURCES})
# The fixed-length kernels work on 128-bit registers in every build: keep the vectoriser from
# merging their stores into wider ones.
set_source_files_properties(${ZARI_DFT_KERNEL_SOURCES} PROPERTIES
  COMPILE_OPTIONS -mprefer-vector-width=128)
list(APPEND ZARI_BUILD_SOURCES dft/small_tables.cpp)
# DFT of any length: the spec and its operations, root and direct-DFT tables, direct DFTs,
# real recombination, the mixed-radix engine and the chirp-z DFT.
list(APPEND ZARI_BUILD_SOURCES
  dft/dft_api.cpp
  dft/dft_roots.cpp
  dft/dft_direct.cpp
  dft/dft_recombine.cpp
  dft/dft_plan.cpp
  dft/dft_radix.cpp
  dft/dft_passes.cpp
  dft/dft_conv.cpp)
# The real odd-length engine: its kernels, plan and drivers.
list(APPEND ZARI_BUILD_SOURCES
  dft/real_odd_kernels.cpp
  dft/real_odd_plan.cpp
  dft/real_odd_drivers.cpp)
# Radix-11 and radix-13 passes: the 128-bit builds with their column kernels, and the AVX builds.
list(APPEND ZARI_BUILD_SOURCES dft/dft_radix1113_128.cpp dft/dft_radix1113_256.cpp)
# Split-complex DFT kernels and the split-array direct DFT: 128-bit code in every build.
list(APPEND ZARI_BUILD_SOURCES dft/dft_split_first.cpp dft/dft_split_radix.cpp)
set_source_files_properties(dft/dft_split_first.cpp dft/dft_split_radix.cpp PROPERTIES
  COMPILE_OPTIONS -mprefer-vector-width=128)
