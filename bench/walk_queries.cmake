wrn_benchmark(bench_walk_queries
    SOURCES walk_queries_bench.cpp
    LINKS wrn_sim
)
