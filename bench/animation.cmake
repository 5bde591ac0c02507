# Sampling a generated 60-joint animation frame by frame; the builder comes from the test support sources.
wrn_benchmark(bench_animation
    SOURCES animation_bench.cpp "${PROJECT_SOURCE_DIR}/tests/support/anim_builder.cpp"
    LINKS wrn_formats
)
