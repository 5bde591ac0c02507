wrn_benchmark(bench_texture_blend
    SOURCES texture_blend_bench.cpp
    LINKS wrn_scene
)
