# The JSON Lines trace is the headless player's: the desktop window and the gallery link none of
# it. Checked on the binaries' symbols; the player's own must show it, or the check finds nothing.
find_program(CORVANTILE_NM nm)
if(CORVANTILE_NM AND TARGET corvantile AND TARGET corvantile-gallery)
  add_test(NAME front_ends_link_no_trace_writer COMMAND sh -c
           "'${CORVANTILE_NM}' -C \"$0\" | grep -q JsonLinesTrace && ! '${CORVANTILE_NM}' -C \"$1\" \"$2\" | grep JsonLinesTrace"
           $<TARGET_FILE:corvantile-run> $<TARGET_FILE:corvantile> $<TARGET_FILE:corvantile-gallery>)
endif()
