# The include graph of src/ and apps/ points only down the game's layers and has no cycle
# (scripts/tools/check-layers.py); the checker's own cases show it catches each kind of fault.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME layers_point_down COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/tools/check-layers.py
           ${CMAKE_SOURCE_DIR})
  add_test(NAME layers_checker_cases COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/layers/check_layers_test.py)
endif()
