wrn_benchmark(bench_route_world
    SOURCES route_world_bench.cpp
    LINKS wrn_sim wrn_test_support
)
