wrn_benchmark(bench_saved_neighborhood
    SOURCES saved_neighborhood_bench.cpp
    LINKS wrn_sim wrn_test_support
)
