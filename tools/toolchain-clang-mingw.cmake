# Clang and lld for a mingw-w64 target (TOOLCHAIN_PREFIX, set by the
# toolchain file that includes this one), against mingw-w64's headers and
# runtime and GCC's C++ library of the posix thread model (GoogleTest needs
# std::mutex; the product links the same runtime so both are built alike).
# Clang's -Oz with link-time optimisation makes setup.exe's code about a
# fifth smaller than GCC's -Os, whose link-time optimisation stops with an
# internal compiler error on this program (GCC 12, i686).
set(CMAKE_SYSTEM_NAME Windows)
set(MINGW_GCC_DIR /usr/lib/gcc/${TOOLCHAIN_PREFIX}/12-posix)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${TOOLCHAIN_PREFIX})
set(CMAKE_CXX_COMPILER_TARGET ${TOOLCHAIN_PREFIX})
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)
# Clang 14 does not find the C++ library of a GCC whose folder is named
# "12-posix": its headers and its libraries are named here, the posix
# threads that the library of that thread model calls with them.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${MINGW_GCC_DIR}/include/c++ -isystem ${MINGW_GCC_DIR}/include/c++/${TOOLCHAIN_PREFIX} -isystem ${MINGW_GCC_DIR}/include/c++/backward")
# The compile flags reach the link too, where -nostdinc++ means nothing (as
# the C++ runtime's options mean nothing to a link of C code).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${MINGW_GCC_DIR} -lpthread -Wno-unused-command-line-argument")
# DLLs are linked by GNU ld: lld makes no DLL without an entry point, and the
# language libraries have none (cmake/LanguageLibraries.cmake). GNU ld reads
# no objects compiled for link-time optimisation, so a DLL's code is compiled
# without it (cmake/Standins.cmake).
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${MINGW_GCC_DIR} -lpthread -Wno-unused-command-line-argument")
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
