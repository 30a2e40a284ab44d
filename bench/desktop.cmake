# The desktop frame draws with the window's own painter; the art frames draw the art fixture.
target_link_libraries(desktop_frame_bench PRIVATE corvantile_desktop_ui)
target_compile_definitions(desktop_frame_bench PRIVATE CORVANTILE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
