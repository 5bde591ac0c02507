wrn_benchmark(bench_scene_lot_lighting
    SOURCES scene_lot_lighting_bench.cpp
    LINKS wrn_scene wrn_scene_test_support
)
