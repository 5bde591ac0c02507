wrn_benchmark(bench_world_registry
    SOURCES world_registry_bench.cpp
    LINKS wrn_sim
)
