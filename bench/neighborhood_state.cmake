wrn_benchmark(bench_neighborhood_state
    SOURCES neighborhood_state_bench.cpp
    LINKS wrn_sim
)
