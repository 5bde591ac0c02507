wrn_benchmark(bench_outside_grid
    SOURCES outside_grid_bench.cpp
    LINKS wrn_sim
)
