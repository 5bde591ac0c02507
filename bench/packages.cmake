wrn_benchmark(bench_qfs
    SOURCES qfs_bench.cpp
    LINKS wrn_formats wrn_test_support PkgConfig::LZ4
)

wrn_benchmark(bench_package
    SOURCES package_bench.cpp
    LINKS wrn_formats wrn_test_support
)
