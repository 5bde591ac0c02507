wrn_benchmark(bench_route_search
    SOURCES route_search_bench.cpp
    LINKS wrn_sim
)
