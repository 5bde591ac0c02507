# A whole scene prepared by the SDL GPU back-end beside the same uploads written plainly. It needs an X display
# (DISPLAY) with OpenGL 4.5 core.
wrn_benchmark(bench_render_upload
    SOURCES render_upload_bench.cpp
    LINKS wrn_render wrn_platform
)
target_compile_definitions(bench_render_upload PRIVATE WRN_SHADER_FOLDER="${PROJECT_SOURCE_DIR}/src/render/shaders")
