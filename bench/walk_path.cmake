wrn_benchmark(bench_walk_path
    SOURCES walk_path_bench.cpp
    LINKS wrn_sim
)
