wrn_benchmark(bench_lot_simulation_start
    SOURCES lot_simulation_start_bench.cpp
    LINKS wrn_sim wrn_test_support
)
