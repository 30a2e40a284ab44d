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
  # The web build's synth (the same C++ in wasm, under Node.js) makes the native build's samples.
  add_test(NAME web_synth_same_samples COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/synth.test.mjs
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  set_tests_properties(web_synth_same_samples PROPERTIES
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "CORVANTILE_SYNTH_JS=${CMAKE_SOURCE_DIR}/build-web-cmake/corvantile-synth.js;CORVANTILE_RUN=$<TARGET_FILE:corvantile-run>")
endif()

# The web record's text form is plain C++, so the native test program checks it too.
target_sources(corvantile_tests PRIVATE ${CMAKE_SOURCE_DIR}/apps/web/record_text.cpp)
