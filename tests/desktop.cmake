# The desktop window's tests: its sound, input and drawing, the gallery and the golden images of
# the art fixture, and the real program under an Xvfb server that the tests start themselves.
# Screenshots go to test-output/ in the build directory.
find_package(X11)
find_package(ZLIB)
if(NOT X11_FOUND OR NOT X11_Xtst_FOUND OR NOT ZLIB_FOUND)
  message(WARNING "The desktop window's tests need the packages in scripts/deps/test-desktop.txt; they are left out")
  return()
endif()
file(GLOB CORVANTILE_DESKTOP_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/desktop/*.cpp)
add_executable(corvantile_desktop_tests ${CORVANTILE_DESKTOP_TEST_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/support/harness.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/support/device.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/record_check.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/support/headless.cpp)
target_include_directories(corvantile_desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
target_link_libraries(corvantile_desktop_tests PRIVATE corvantile_native corvantile_desktop_ui GTest::gtest_main
                      X11::X11 X11::Xtst ZLIB::ZLIB)
target_compile_definitions(corvantile_desktop_tests PRIVATE
  CORVANTILE_GAME="$<TARGET_FILE:corvantile>"
  CORVANTILE_RUN="$<TARGET_FILE:corvantile-run>"
  CORVANTILE_GALLERY="$<TARGET_FILE:corvantile-gallery>"
  CORVANTILE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  CORVANTILE_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
add_dependencies(corvantile_desktop_tests corvantile corvantile-run corvantile-gallery)
gtest_discover_tests(corvantile_desktop_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 400)
