# The GPU layer over OpenGL beside the same work done in raw GL on the device's own GL thread. They need an X
# display (DISPLAY) with OpenGL 4.5 core, and exist only with our own SDL3-compatible layer.
if(NOT SDL3_FOUND)
    wrn_benchmark(bench_gpu_uploads
        SOURCES gpu_uploads_bench.cpp
        LINKS wrn_sdl3
    )
    wrn_benchmark(bench_gpu_draws
        SOURCES gpu_draws_bench.cpp
        LINKS wrn_sdl3
    )
    wrn_benchmark(bench_gpu_present
        SOURCES gpu_present_bench.cpp
        LINKS wrn_sdl3
    )
endif()
