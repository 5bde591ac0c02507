wrn_benchmark(bench_rooms
    SOURCES rooms_bench.cpp
    LINKS wrn_sim
)
