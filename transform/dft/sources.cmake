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
