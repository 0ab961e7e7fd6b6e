# Cross-builds qv97 for 64-bit Windows (mingw-w64.cmake).
set(QV97_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
