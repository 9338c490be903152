# Single-precision fixed-size FFT kernels and their tables.
list(APPEND ZARI_FFT_SOURCES
  fft/small_32fc.cpp
  fft/small_32fc_16.cpp
  fft/small_32fc_32.cpp
  fft/small_32fc_64.cpp
  fft/small_32f_real.cpp
  fft/small_32f_real_16.cpp
  fft/small_32f_tables.cpp)
# Double-precision fixed-size FFT kernels (1 to 64 points) and their tables.
list(APPEND ZARI_FFT_SOURCES
  fft/small_64f_complex.cpp
  fft/small_64f_real.cpp)
# The FFT layer: specs, size queries, drivers and the real-spectrum recombination.
list(APPEND ZARI_FFT_SOURCES
  fft/fft_api.cpp
  fft/fft_api_recombine.cpp)
# Single-precision radix-4 pass engine: in-place and normal-order entries, and the SSE builds'
# four-sub-sequence core.
list(APPEND ZARI_FFT_SOURCES
  fft/radix4_32fc.cpp
  fft/radix4_32fc_norm.cpp
  fft/radix4_32fc_coremt.cpp)
# Blocked large FFT: gather and scatter, column passes, last-stage radix-8 passes, radix-2 block
# combiner, drivers, recursive step, size query and table builder (compiled in every FFT build;
# the last-stage passes have a body only where ZARI_LARGE_LAST8 is non-zero, the drivers, size
# query and table builder where ZARI_LARGE_DRIVER is 1).
list(APPEND ZARI_FFT_SOURCES
  fft/large_copy.cpp
  fft/large_pass.cpp
  fft/large_last.cpp
  fft/large_r2.cpp
  fft/large_sizes.cpp
  fft/large_driver.cpp)

# Transform tables: builders, bit-reversal permutations (every FFT build).
list(APPEND ZARI_FFT_SOURCES
  fft/tables_base.cpp
  fft/tables_stage.cpp
  fft/tables_rec.cpp
  fft/tables_bitrev.cpp
  fft/tables_large.cpp
  fft/bitrev.cpp)
# Transform tables: one-value sine and cosine (no sse3m copy: sse3m calls sse3's).
list(APPEND ZARI_BUILD_SOURCES fft/one_value.cpp)
# Double-precision radix-4/radix-8 FFT passes: vector kernels, the sse3 scalar kernel.
list(APPEND ZARI_FFT_SOURCES
  fft/radix4_64f.cpp
  fft/radix4_64f_sse3.cpp)
# Single-precision split-array FFT (real and imaginary parts in two arrays) on the same engine:
# in-place and normal-order entries, and the SSE builds' four-sub-sequence core and block moves.
list(APPEND ZARI_FFT_SOURCES
  fft/radix4_32f_split.cpp
  fft/radix4_32f_split_sse.cpp)
