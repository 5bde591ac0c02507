# The floor tool's fill over a 64 x 64 room, beside a plain stack flood fill over the same quarters.
wrn_benchmark(bench_floor_fill
    SOURCES floor_fill_bench.cpp
    LINKS wrn_app wrn_scene_test_support
)
