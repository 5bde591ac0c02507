# A furnished lot's frames and draw submission through the SDL GPU back-end, beside the same draws in raw GL on the
# device's GL thread. They need an X display (DISPLAY) with OpenGL 4.5 core, and our own SDL3-compatible layer.
if(NOT SDL3_FOUND)
    wrn_benchmark(bench_render_frame
        SOURCES render_frame_bench.cpp
        LINKS wrn_render wrn_platform wrn_sdl3
    )
    target_compile_definitions(bench_render_frame PRIVATE WRN_SHADER_FOLDER="${PROJECT_SOURCE_DIR}/src/render/shaders")
endif()
