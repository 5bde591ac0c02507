wrn_benchmark(bench_wall_outline
    SOURCES wall_outline_bench.cpp
    LINKS wrn_sim
)
