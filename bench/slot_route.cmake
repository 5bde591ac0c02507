wrn_benchmark(bench_slot_route
    SOURCES slot_route_bench.cpp
    LINKS wrn_sim wrn_test_support
)
