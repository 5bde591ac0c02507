wrn_benchmark(bench_effects
    SOURCES effects_bench.cpp
    LINKS wrn_formats wrn_test_support
)
