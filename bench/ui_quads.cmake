wrn_benchmark(bench_ui_quads
    SOURCES ui_quads_bench.cpp
    LINKS wrn_ui wrn_test_support
)
