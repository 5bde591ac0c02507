wrn_benchmark(bench_scene_picture_filters
    SOURCES scene_picture_filters_bench.cpp
    LINKS wrn_scene
)
