wrn_benchmark(bench_set_to_next
    SOURCES set_to_next_bench.cpp
    LINKS wrn_sim wrn_test_support
)
