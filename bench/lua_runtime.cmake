wrn_benchmark(bench_lua_runtime
    SOURCES lua_runtime_bench.cpp
    LINKS wrn_sim wrn_test_support
)
