wrn_benchmark(bench_render_plan
    SOURCES render_plan_bench.cpp
    LINKS wrn_render wrn_test_support
)
