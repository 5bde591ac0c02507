wrn_benchmark(bench_build_world
    SOURCES build_world_bench.cpp
    LINKS wrn_sim wrn_test_support
)
