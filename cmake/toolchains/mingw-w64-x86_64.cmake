# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread
# and the C++20 library Qt and VORKA need).
# VORKA_WIN_DEPS names the prefix that scripts/windows/deps builds the Windows libraries into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vorka_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_vorka_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vorka_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_vorka_triple}-windres)
set(CMAKE_AR ${_vorka_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_vorka_triple}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT DEFINED VORKA_WIN_DEPS)
  if(DEFINED ENV{VORKA_WIN_DEPS} AND IS_DIRECTORY "$ENV{VORKA_WIN_DEPS}")
    set(VORKA_WIN_DEPS "$ENV{VORKA_WIN_DEPS}")
  else()
    set(VORKA_WIN_DEPS /var/cache/vorka/win-deps)
  endif()
endif()
set(VORKA_WIN_DEPS "${VORKA_WIN_DEPS}" CACHE PATH "Prefix of the cross-built Windows libraries")
# try_compile projects get the toolchain file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORKA_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH "${VORKA_WIN_DEPS}" /usr/${_vorka_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the Windows libraries, never the Linux ones in /usr.
set(ENV{PKG_CONFIG_LIBDIR} "${VORKA_WIN_DEPS}/lib/pkgconfig:${VORKA_WIN_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Qt's host tools (moc, rcc, uic) come from Debian's own Qt 6.4.
if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Host Qt for moc, rcc and uic")
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR)
  # Debian keeps its CMake packages under the multiarch folder, which a cross build does not search.
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")
endif()

# Test programs run under Wine, with the prefix's DLLs on its path and its own Wine prefix.
get_filename_component(_vorka_source_dir "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(EXISTS /usr/lib/wine/wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${_vorka_source_dir}/scripts/windows/wine-run")
endif()
