list(APPEND ZARI_BUILD_SOURCES
  dft/dft_prime.cpp
  dft/dft_2p.cpp
  dft/dft_9.cpp
  dft/dft_12.cpp
  dft/dft_15.cpp)
