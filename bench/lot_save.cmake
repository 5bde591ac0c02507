wrn_benchmark(bench_lot_save
    SOURCES lot_save_bench.cpp
    LINKS wrn_sim wrn_test_support
)
