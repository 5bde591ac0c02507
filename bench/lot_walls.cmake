wrn_benchmark(bench_lot_walls
    SOURCES lot_walls_bench.cpp
    LINKS wrn_scene wrn_scene_test_support
)
