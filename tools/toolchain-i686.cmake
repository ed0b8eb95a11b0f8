# The product: a 32-bit Windows GUI program, built by Clang and lld against
# mingw-w64 (tools/toolchain-clang-mingw.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-clang-mingw.cmake)
