wrn_benchmark(bench_ui_text_layout
    SOURCES ui_text_layout_bench.cpp
    LINKS wrn_ui wrn_test_support
)
