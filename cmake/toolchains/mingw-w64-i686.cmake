# Cross-builds qv97 for 32-bit Windows (mingw-w64.cmake).
set(QV97_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
