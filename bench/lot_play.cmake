wrn_benchmark(bench_lot_play
    SOURCES lot_play_bench.cpp
    LINKS wrn_app_test_support wrn_app wrn_scene wrn_sim wrn_content wrn_test_support
)
