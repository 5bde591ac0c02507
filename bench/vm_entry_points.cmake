wrn_benchmark(bench_vm_entry_points
    SOURCES vm_entry_points_bench.cpp
    LINKS wrn_sim wrn_test_support
)
