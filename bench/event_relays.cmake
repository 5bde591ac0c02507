wrn_benchmark(bench_event_relays
    SOURCES event_relays_bench.cpp
    LINKS wrn_sim wrn_test_support
)
