wrn_benchmark(bench_autonomy
    SOURCES autonomy_bench.cpp
    LINKS wrn_sim wrn_test_support
)
