# The web player's end-to-end test in the system's Chromium (tests/web/play.test.mjs). It plays
# the page in build-web/, which scripts/test builds first (scripts/test.d/web.sh); without that
# page, the browser or playwright-core the test reports itself skipped.
# web_sizes measures every button and text at phone viewports; web_offline plays with the network
# cut and through an update of the app; web_serve checks the packed folder and scripts/serve-web.
find_program(CORVANTILE_NODE NAMES node nodejs)
if(CORVANTILE_NODE)
  foreach(t play sizes offline serve a11y)
    if(t STREQUAL "play")
      set(name web_player)
    else()
      set(name web_${t})
    endif()
    add_test(NAME ${name} COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/${t}.test.mjs
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
    set_tests_properties(${name} PROPERTIES
      TIMEOUT 300
      SKIP_RETURN_CODE 77
      ENVIRONMENT "CORVANTILE_WEB_DIR=${CMAKE_SOURCE_DIR}/build-web;CORVANTILE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output/web")
  endforeach()
  # Installing a version of the app keeps all of its files, twice in this test; the player's
  # test plays the whole intro in real time.
  set_tests_properties(web_offline web_player PROPERTIES TIMEOUT 600)
  # The web build's synth (the same C++ in wasm, under Node.js) makes the native build's samples.
  add_test(NAME web_synth_same_samples COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/synth.test.mjs
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  set_tests_properties(web_synth_same_samples PROPERTIES
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "CORVANTILE_SYNTH_JS=${CMAKE_SOURCE_DIR}/build-web-cmake/corvantile-synth.js;CORVANTILE_RUN=$<TARGET_FILE:corvantile-run>")
  # The same page with its art: pieces fetched in the background, taps by handle.
  add_test(NAME web_art COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/art.test.mjs
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  set_tests_properties(web_art PROPERTIES
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "CORVANTILE_WEB_DIR=${CMAKE_SOURCE_DIR}/build-web;CORVANTILE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output/web")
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
  # The story map drawn and opened in Chromium (tests/web/story-map.test.mjs).
  if(TARGET corvantile-gallery)
    add_test(NAME web_story_map COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/story-map.test.mjs
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
    set_tests_properties(web_story_map PROPERTIES
      TIMEOUT 300
      SKIP_RETURN_CODE 77
      ENVIRONMENT "CORVANTILE_RUN=$<TARGET_FILE:corvantile-run>;CORVANTILE_GALLERY=$<TARGET_FILE:corvantile-gallery>")
  endif()
  # Pieces re-saved by Inkscape (tests/fixtures/inkscape) painted as the pieces they were saved from.
  add_test(NAME web_inkscape_saves COMMAND ${CORVANTILE_NODE} ${CMAKE_SOURCE_DIR}/tests/web/inkscape.test.mjs
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  set_tests_properties(web_inkscape_saves PROPERTIES
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "CORVANTILE_PAINT_LISTS=$<TARGET_FILE:corvantile-paint-lists>;CORVANTILE_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output/web")
endif()

# The web record's text form is plain C++, so the native test program checks it too (it comes in
# with the fuzz targets' library, whose record_text target reads it).
