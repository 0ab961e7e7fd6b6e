# The Windows build, cross-compiled with MinGW-w64 (cmake/toolchains/): the programs and STEPL97.dll
# linked with the C, C++ and thread run-time libraries inside, so that each needs only Windows' own
# DLLs; the header-only libraries and GoogleTest taken from Debian's packages for the build
# machine, without its system headers.

# No Qt for MinGW in Debian: the Qt parts (boxes, the Qt view of the panel, guidehost) are not built.
set(QV97_BUILD_GUI OFF)
set(QV97_BENCHMARKS OFF)
if(QV97_SANITIZE OR QV97_FUZZ OR QV97_PROFILE OR QV97_LTO)
  message(FATAL_ERROR "the Windows build has no sanitizers, fuzzing, profile or LTO builds")
endif()

# Windows 7 and later, UTF-16 Win32 functions.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE WIN32_LEAN_AND_MEAN
                        NOMINMAX)
add_link_options(-static -static-libgcc -static-libstdc++)

# The header-only libraries, seen through a folder of their own so that the build machine's other
# headers never stand in for Windows' ones.
set(qv97_staged ${CMAKE_BINARY_DIR}/windows-deps)
file(MAKE_DIRECTORY ${qv97_staged}/include)
foreach(dir nlohmann CLI)
  if(NOT EXISTS ${qv97_staged}/include/${dir})
    file(CREATE_LINK /usr/include/${dir} ${qv97_staged}/include/${dir} SYMBOLIC)
  endif()
endforeach()
include(CMakePackageConfigHelpers)
foreach(package nlohmann_json:nlohmann_json:3.11.2 CLI11:CLI11:2.1.2)
  string(REPLACE ":" ";" parts ${package})
  list(GET parts 0 name)
  list(GET parts 1 target)
  list(GET parts 2 version)
  file(WRITE ${qv97_staged}/${name}/${name}Config.cmake
    "if(NOT TARGET ${name}::${target})\n"
    "  add_library(${name}::${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${name}::${target} PROPERTIES\n"
    "    INTERFACE_INCLUDE_DIRECTORIES ${qv97_staged}/include)\n"
    "endif()\n")
  write_basic_package_version_file(${qv97_staged}/${name}/${name}ConfigVersion.cmake
    VERSION ${version} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
  set(${name}_DIR ${qv97_staged}/${name} CACHE PATH "" FORCE)
endforeach()

# GoogleTest cross-built from Debian's sources.
if(QV97_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(GTest_FOUND TRUE)
endif()
