wrn_benchmark(bench_lot_play
    SOURCES lot_play_bench.cpp
    LINKS wrn_sim wrn_content wrn_test_support
)
