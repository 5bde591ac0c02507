# A refresh of eight steady needs bars with no trend sample due beside a plain comparison of their palette rows.
wrn_benchmark(bench_needs_panel
    SOURCES needs_panel_bench.cpp
    LINKS wrn_app_test_support
)
