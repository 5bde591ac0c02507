wrn_benchmark(bench_expression
    SOURCES expression_bench.cpp
    LINKS wrn_sim wrn_test_support
)
