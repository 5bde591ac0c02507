wrn_benchmark(bench_portals
    SOURCES portals_bench.cpp
    LINKS wrn_sim
)
