# The mix: every sound of the content sits at its group's loudness (scripts/tools/loudness.py,
# over corvantile-run --render-sounds), so a new or changed design that would stand out fails.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME sound_mix COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/tools/loudness.py
           $<TARGET_FILE:corvantile-run>)
endif()
