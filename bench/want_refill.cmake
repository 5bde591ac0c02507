wrn_benchmark(bench_want_refill
    SOURCES want_refill_bench.cpp
    LINKS wrn_sim wrn_test_support
)
