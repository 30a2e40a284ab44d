# The desktop frame draws with the window's own painter; the art frames draw the art fixture.
target_link_libraries(desktop_frame_bench PRIVATE corvantile_desktop_ui)
