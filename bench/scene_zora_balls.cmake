wrn_benchmark(bench_scene_zora_balls
    SOURCES scene_zora_balls_bench.cpp
    LINKS wrn_scene
)
