# The desktop frame draws with the window's own painter.
target_link_libraries(desktop_frame_bench PRIVATE corvantile_desktop_ui)
