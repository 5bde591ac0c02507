wrn_benchmark(bench_skirt_water
    SOURCES skirt_water_bench.cpp
    LINKS wrn_scene wrn_scene_test_support
)
