# Cross-compiles for 32-bit Windows (x86, which 64-bit Windows and Windows 10 on ARM also run).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
