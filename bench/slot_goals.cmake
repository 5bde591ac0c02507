wrn_benchmark(bench_slot_goals
    SOURCES slot_goals_bench.cpp
    LINKS wrn_sim
)
