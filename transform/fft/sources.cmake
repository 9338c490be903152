# Double-precision fixed-size FFT kernels (1 to 64 points) and their tables.
list(APPEND ZARI_FFT_SOURCES
  fft/small_64f_complex.cpp
  fft/small_64f_real.cpp)
