# Checks the built-in content in full with the headless player just built; the build stops with
# every problem listed when there is one. A player that draws nothing leaves the built-in art
# tracks unread at start-up and relies on this check.
#   cmake -DRUN=<corvantile-run> -P check_content.cmake
execute_process(COMMAND ${RUN} --check-content OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The built-in content has problems:\n${out}${err}")
endif()
