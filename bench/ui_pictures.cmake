wrn_benchmark(bench_ui_pictures
    SOURCES ui_pictures_bench.cpp
    LINKS wrn_content
)
