# The fixture builders come from the test support sources, built in here so benchmarks don't need the tests.
set(WRN_LOT_BENCH_SUPPORT
    "${PROJECT_SOURCE_DIR}/tests/support/lot_package_builder.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/xobj_builder.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/temp_folder.cpp"
)

wrn_benchmark(bench_lot_ground
    SOURCES lot_ground_bench.cpp ${WRN_LOT_BENCH_SUPPORT}
    LINKS wrn_content
)

wrn_benchmark(bench_lot_load
    SOURCES lot_load_bench.cpp ${WRN_LOT_BENCH_SUPPORT}
    LINKS wrn_content
)
