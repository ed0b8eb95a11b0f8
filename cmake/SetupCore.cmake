# setup.exe: one static library per layer of the program, each linked to the
# layer below it, so that the link order is the direction of dependence
#   win <- core <- controls, engine <- wizard <- app
# (tests/files/test_include_direction.py keeps the includes to it). The unit
# tests link the top library; the executable adds the entry point and resources.
add_compile_options(-municode)

# A library of every source of one folder and its rooms (engine/places, ...),
# on top of the given libraries.
function(add_setup_layer name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/app/main.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/res)
  target_compile_options(${name} PRIVATE ${SETUP_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

add_setup_layer(setup_win win uuid advapi32 gdi32 user32 kernel32)
add_setup_layer(setup_core core setup_win)
add_setup_layer(setup_controls controls setup_win)
add_setup_layer(setup_engine engine setup_core)
add_setup_layer(setup_wizard wizard setup_controls setup_engine)
add_setup_layer(setup_app app setup_wizard)

file(GLOB SETUP_RESOURCE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*.rc ${CMAKE_SOURCE_DIR}/res/*.manifest)
add_executable(setup WIN32 ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_SOURCE_DIR}/res/setup.rc)
target_include_directories(setup PRIVATE ${CMAKE_SOURCE_DIR}/res ${ARTWORK_DIR})
target_compile_options(setup PRIVATE ${SETUP_WARNINGS})
target_link_options(setup PRIVATE ${SETUP_STATIC_RUNTIME} -municode -mwindows)
target_link_libraries(setup PRIVATE setup_app)
add_dependencies(setup artwork)
set_source_files_properties(${CMAKE_SOURCE_DIR}/res/setup.rc PROPERTIES
  OBJECT_DEPENDS "${SETUP_RESOURCE_SOURCES};${ARTWORK_FILES}")
