wrn_benchmark(bench_motives
    SOURCES motives_bench.cpp
    LINKS wrn_sim wrn_test_support
)
