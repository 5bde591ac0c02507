wrn_benchmark(bench_portals
    SOURCES portals_bench.cpp
    LINKS wrn_sim wrn_test_support
)
