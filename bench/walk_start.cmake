wrn_benchmark(bench_walk_start
    SOURCES walk_start_bench.cpp
    LINKS wrn_app_test_support wrn_app wrn_scene wrn_sim wrn_content wrn_test_support
)
