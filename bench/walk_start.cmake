wrn_benchmark(bench_walk_start
    SOURCES walk_start_bench.cpp
    LINKS wrn_sim wrn_content wrn_test_support
)
