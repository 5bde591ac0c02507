wrn_benchmark(bench_code_source
    SOURCES code_source_bench.cpp
    LINKS wrn_sim wrn_test_support
)
