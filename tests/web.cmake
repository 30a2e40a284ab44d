# The web player's end-to-end test in the system's Chromium (tests/web/play.test.mjs). It plays
# the page in build-web/, which scripts/test builds first (scripts/test.d/web.sh); without that
# page, the browser or playwright-core the test reports itself skipped.
find_program(CORVANTILE_NODE NAMES node nodejs)
if(CORVANTILE_NODE)
  add_test(NAME web_player COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/play.test.mjs
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  set_tests_properties(web_player PROPERTIES
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "CORVANTILE_WEB_DIR=${CMAKE_SOURCE_DIR}/build-web;CORVANTILE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output/web")
  # The same page with its art: pieces fetched in the background, taps by handle.
  add_test(NAME web_art COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/art.test.mjs
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  set_tests_properties(web_art PROPERTIES
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "CORVANTILE_WEB_DIR=${CMAKE_SOURCE_DIR}/build-web")
endif()

# The web painter against the desktop's golden pictures of the art fixture (tests/web/paint.test.mjs):
# it needs no web build, only paint.js, the caption font, and the fixture's display lists, which
# corvantile-paint-lists makes with the library.
add_executable(corvantile-paint-lists ${CMAKE_SOURCE_DIR}/tests/web/paint_lists.cpp)
target_link_libraries(corvantile-paint-lists PRIVATE corvantile_game)
if(CORVANTILE_NODE)
  add_test(NAME web_paint COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/paint.test.mjs
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  set_tests_properties(web_paint PROPERTIES
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "CORVANTILE_PAINT_LISTS=$<TARGET_FILE:corvantile-paint-lists>;CORVANTILE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output/web")
endif()

# The web record's text form is plain C++, so the native test program checks it too.
target_sources(corvantile_tests PRIVATE ${CMAKE_SOURCE_DIR}/apps/web/record_text.cpp)
