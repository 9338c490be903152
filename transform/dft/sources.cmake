list(APPEND ZARI_BUILD_SOURCES
  dft/dft_prime.cpp
  dft/dft_2p.cpp
  dft/dft_9.cpp
  dft/dft_12.cpp
  dft/dft_15.cpp)
# The tables hold the fixed-size FFT kernels at the power-of-two entries: built once those are.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../fft/small_32f_tables.cpp)
  list(APPEND ZARI_BUILD_SOURCES dft/small_tables.cpp)
endif()
