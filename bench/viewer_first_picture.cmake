# The one-lot viewer's first picture of the furnished sample lot beside its parts timed alone; needs an X display.
# The run finds its shaders beside the program, as the game does.
include(WrnCopyFiles)
wrn_benchmark(bench_viewer_first_picture
    SOURCES viewer_first_picture.cpp
    LINKS wrn_app wrn_test_support
)
wrn_copy_files(wrn_bench_viewer_shaders "${PROJECT_SOURCE_DIR}/src/render/shaders" "${CMAKE_CURRENT_BINARY_DIR}/shaders")
add_dependencies(bench_viewer_first_picture wrn_bench_viewer_shaders)
