# Sampling a generated 60-joint animation frame by frame; the builder comes from the test support library.
wrn_benchmark(bench_animation
    SOURCES animation_bench.cpp
    LINKS wrn_formats wrn_test_support
)
