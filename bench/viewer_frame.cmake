# One frame of the viewer's window loop on the furnished sample lot beside its draw alone; needs an X display.
# The renderer finds its shaders beside the program, as the game does.
wrn_benchmark(bench_viewer_frame
    SOURCES viewer_frame.cpp
    LINKS wrn_app wrn_test_support
)
add_dependencies(bench_viewer_frame wrn_bench_viewer_shaders)
