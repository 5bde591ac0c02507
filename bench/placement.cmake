wrn_benchmark(bench_placement
    SOURCES placement_bench.cpp
    LINKS wrn_sim wrn_test_support
)
