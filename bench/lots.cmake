wrn_benchmark(bench_lot_ground
    SOURCES lot_ground_bench.cpp
    LINKS wrn_content wrn_test_support
)

wrn_benchmark(bench_lot_load
    SOURCES lot_load_bench.cpp
    LINKS wrn_content wrn_test_support
)
