wrn_benchmark(bench_scene_textures
    SOURCES scene_textures_bench.cpp
    LINKS wrn_scene
)
