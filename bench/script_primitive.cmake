wrn_benchmark(bench_script_primitive
    SOURCES script_primitive_bench.cpp
    LINKS wrn_sim wrn_test_support
)
