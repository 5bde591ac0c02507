wrn_benchmark(bench_animate_zora
    SOURCES animate_zora_bench.cpp
    LINKS wrn_sim wrn_test_support
)
