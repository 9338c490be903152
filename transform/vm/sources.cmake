list(APPEND ZARI_COMMON_SOURCES
  vm/error_hook.cpp)
list(APPEND ZARI_BUILD_SOURCES
  vm/sincos_32f.cpp
  vm/sincos_64f.cpp
  vm/sincos_la_32f.cpp
  vm/sincos_la_64f.cpp
  vm/sincos_data.cpp
  vm/accuracy_tables.cpp)
