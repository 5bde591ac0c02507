wrn_benchmark(bench_package_write
    SOURCES package_write_bench.cpp
    LINKS wrn_formats wrn_test_support
)
