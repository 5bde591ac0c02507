# The fixture builders come from the test support sources, built in here so benchmarks don't need the tests.
wrn_benchmark(bench_resource_index
    SOURCES resource_index_bench.cpp
            "${PROJECT_SOURCE_DIR}/tests/support/raw_package.cpp"
            "${PROJECT_SOURCE_DIR}/tests/support/temp_folder.cpp"
    LINKS wrn_content
)
