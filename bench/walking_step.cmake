wrn_benchmark(bench_walking_step
    SOURCES walking_step_bench.cpp
    LINKS wrn_sim wrn_test_support
)
