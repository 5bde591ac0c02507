wrn_benchmark(bench_ui_fonts
    SOURCES ui_fonts_bench.cpp
    LINKS wrn_ui wrn_test_support Freetype::Freetype
)
