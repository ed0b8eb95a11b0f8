# build/<arch>/dist: the sample distribution folder, assembled by the same
# script a packager uses around a payload of their own, and beside it
# build/<arch>/deploy: the distribution as a zip and its descriptions for
# winget, Intune, Configuration Manager and Ansible, in this build's view.
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(SAMPLE_PAYLOAD_DIR ${CMAKE_BINARY_DIR}/sample-payload)

add_custom_target(dist ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_sample_payload.py
          --standins ${CMAKE_BINARY_DIR}/standins --out ${SAMPLE_PAYLOAD_DIR}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_dist.py
          --setup $<TARGET_FILE:setup> --languages ${CMAKE_BINARY_DIR}/lang
          --payload ${SAMPLE_PAYLOAD_DIR} --ini ${CMAKE_SOURCE_DIR}/res/sample/setup.ini
          --out ${DIST_DIR} --arch ${SETUP_ARCH}
  DEPENDS setup ${LANGUAGE_LIBRARIES} ${STANDIN_PROGRAMS}
  COMMENT "Assembling the distribution folder ${DIST_DIR} and its deploy folder"
  VERBATIM)

# build/<arch>/faults/dist: the same distribution around the test build of
# setup.exe, for the tests that make chosen operations fail.
add_custom_target(dist_faults ALL
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_dist.py
          --setup $<TARGET_FILE:setup_faults> --languages ${CMAKE_BINARY_DIR}/lang
          --payload ${SAMPLE_PAYLOAD_DIR} --ini ${CMAKE_SOURCE_DIR}/res/sample/setup.ini
          --out ${CMAKE_BINARY_DIR}/faults/dist
  DEPENDS dist setup_faults
  COMMENT "Assembling the test build's distribution folder ${CMAKE_BINARY_DIR}/faults/dist"
  VERBATIM)
