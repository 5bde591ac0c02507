wrn_benchmark(bench_moved_ground
    SOURCES moved_ground_bench.cpp
    LINKS wrn_scene wrn_scene_test_support
)
