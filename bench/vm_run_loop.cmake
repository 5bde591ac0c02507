wrn_benchmark(bench_vm_run_loop
    SOURCES vm_run_loop_bench.cpp
    LINKS wrn_sim wrn_test_support
)
