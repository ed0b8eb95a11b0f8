# Benchmarks print figures; they are not tests. Run one with
#   cmake --build build/x64 --target benchmarks
# (64-bit build only: Wine here runs 64-bit programs).
add_executable(region_benchmark EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/bench/region_benchmark.cpp)
target_compile_options(region_benchmark PRIVATE ${SETUP_WARNINGS})
target_include_directories(region_benchmark PRIVATE ${CMAKE_SOURCE_DIR}/res)
target_link_options(region_benchmark PRIVATE ${SETUP_STATIC_RUNTIME} -municode)
target_link_libraries(region_benchmark PRIVATE setup_controls)
add_custom_target(benchmarks
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/winerun.py
          $<TARGET_FILE:region_benchmark> $<TARGET_FILE:setup>
  DEPENDS region_benchmark setup
  VERBATIM)

# The floor of `make bench`: a program that does nothing, started as the
# installers are (tools/bench/release_bench.py).
add_executable(do_nothing WIN32 EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/bench/do_nothing.c)
target_compile_options(do_nothing PRIVATE ${SETUP_WARNINGS})
target_link_options(do_nothing PRIVATE ${SETUP_STATIC_RUNTIME})

# The ways of copying the payload, timed against CopyFileW (make bench).
add_executable(copy_benchmark EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/bench/copy_benchmark.cpp)
target_compile_options(copy_benchmark PRIVATE ${SETUP_WARNINGS})
target_include_directories(copy_benchmark PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(copy_benchmark PRIVATE ${SETUP_STATIC_RUNTIME} -municode)
