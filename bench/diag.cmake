wrn_benchmark(bench_diag
    SOURCES diag_bench.cpp
    LINKS wrn_diag
)
