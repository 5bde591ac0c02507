wrn_benchmark(bench_find_location
    SOURCES find_location_bench.cpp
    LINKS wrn_sim wrn_test_support
)
