wrn_benchmark(bench_scene_lot_light_maps
    SOURCES scene_lot_light_maps_bench.cpp
    LINKS wrn_scene wrn_scene_test_support
)
