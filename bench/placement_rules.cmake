wrn_benchmark(bench_placement_rules
    SOURCES placement_rules_bench.cpp
    LINKS wrn_sim
)
