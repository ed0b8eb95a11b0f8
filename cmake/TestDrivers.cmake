# Test drivers: small programs that run parts of the setup the way setup.exe
# would, for the whole-program tests and the demo (build/<arch>/drivers). Built
# for both architectures: each build's tests run its own.
file(GLOB DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/drivers/*.cpp)
foreach(source ${DRIVER_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${SETUP_WARNINGS})
  target_link_options(${name} PRIVATE ${SETUP_STATIC_RUNTIME} -municode)
  target_link_libraries(${name} PRIVATE setupcore)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/drivers)
endforeach()
