wrn_benchmark(bench_lot_tick
    SOURCES lot_tick_bench.cpp
    LINKS wrn_sim wrn_test_support
)
