wrn_benchmark(bench_route_grid
    SOURCES route_grid_bench.cpp
    LINKS wrn_sim
)
