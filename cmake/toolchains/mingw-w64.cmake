# Cross-builds qv97 for Windows with Debian's MinGW-w64 compilers of the posix thread model
# (std::thread and std::mutex), and runs the built programs and tests with Wine. The toolchain
# file of each architecture (mingw-w64-x86_64.cmake, mingw-w64-i686.cmake) names its processor
# in QV97_MINGW_PROCESSOR and includes this one; the compilers, windres and the target's root
# are named after its triplet (QV97_MINGW_TRIPLET).
if(NOT QV97_MINGW_PROCESSOR MATCHES "^(x86_64|i686)$")
  message(FATAL_ERROR "QV97_MINGW_PROCESSOR is x86_64 or i686, not '${QV97_MINGW_PROCESSOR}'")
endif()
set(QV97_MINGW_TRIPLET ${QV97_MINGW_PROCESSOR}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QV97_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${QV97_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QV97_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QV97_MINGW_TRIPLET}-windres)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QV97_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest, and the build steps that run a built program, start it with Wine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QV97_WINE wine REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QV97_WINE})
endif()
