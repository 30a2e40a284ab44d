# The art build makes the content as committed (scripts/art --check), and the art checks of
# content/art/tools pass over it: pieces and rigs resolve, gags keep clear of the frame and differ
# from each other, scenes and the story keep moving, and art changes no behaviour.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(art_tools ${CMAKE_SOURCE_DIR}/content/art/tools)
  add_test(NAME art_build_reproduces_content COMMAND Python3::Interpreter ${art_tools}/build.py --check)
  add_test(NAME art_build_refuses_what_it_does_not_own COMMAND Python3::Interpreter ${art_tools}/build_test.py)
  foreach(check check_art check_gags_stage check_gags_differ check_scene_motion check_story_motion)
    add_test(NAME art_${check} COMMAND Python3::Interpreter ${art_tools}/${check}.py)
  endforeach()
  # The generators write art only: their output, art taken out, is the content as it is.
  add_test(NAME art_check_additive COMMAND Python3::Interpreter ${art_tools}/check_additive.py --built)
endif()
