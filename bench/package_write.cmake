wrn_benchmark(bench_package_write
    SOURCES package_write_bench.cpp "${PROJECT_SOURCE_DIR}/tests/support/payloads.cpp"
            "${PROJECT_SOURCE_DIR}/tests/support/temp_folder.cpp"
    LINKS wrn_formats
)
