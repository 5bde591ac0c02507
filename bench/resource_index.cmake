wrn_benchmark(bench_resource_index
    SOURCES resource_index_bench.cpp
    LINKS wrn_content wrn_test_support
)
