wrn_benchmark(bench_ui_script
    SOURCES ui_script_bench.cpp
    LINKS wrn_ui_script
)
