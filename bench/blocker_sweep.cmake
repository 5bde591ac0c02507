wrn_benchmark(bench_blocker_sweep
    SOURCES blocker_sweep_bench.cpp
    LINKS wrn_sim wrn_test_support
)
