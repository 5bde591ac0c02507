# A built lot scene lit for one state beside the passes it calls, each alone; and a light base made again over an
# old one beside one made afresh.
wrn_benchmark(bench_light_lot
    SOURCES light_lot_bench.cpp
    LINKS wrn_app wrn_scene_test_support
)
