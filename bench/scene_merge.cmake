wrn_benchmark(bench_scene_merge
    SOURCES scene_merge_bench.cpp
    LINKS wrn_scene
)
