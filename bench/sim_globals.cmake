wrn_benchmark(bench_sim_globals
    SOURCES sim_globals_bench.cpp
    LINKS wrn_sim wrn_test_support
)
