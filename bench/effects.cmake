# The generator comes from the test support sources, built in here so benchmarks don't need the tests.
wrn_benchmark(bench_effects
    SOURCES effects_bench.cpp
            "${PROJECT_SOURCE_DIR}/tests/support/effects_writer.cpp"
            "${PROJECT_SOURCE_DIR}/tests/support/effects_samples.cpp"
    LINKS wrn_formats
)
