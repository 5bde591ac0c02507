wrn_benchmark(bench_qfs
    SOURCES qfs_bench.cpp "${PROJECT_SOURCE_DIR}/tests/support/payloads.cpp"
    LINKS wrn_formats PkgConfig::LZ4
)

wrn_benchmark(bench_package
    SOURCES package_bench.cpp "${PROJECT_SOURCE_DIR}/tests/support/raw_package.cpp"
            "${PROJECT_SOURCE_DIR}/tests/support/temp_folder.cpp"
    LINKS wrn_formats
)
