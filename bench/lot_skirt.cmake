wrn_benchmark(bench_lot_skirt
    SOURCES lot_skirt_bench.cpp
    LINKS wrn_scene wrn_scene_test_support
)
