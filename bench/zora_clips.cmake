# A walking Zora's clips rebuilt beside a plain loop of the same clips, and one frame's posing of the furnished sample's
# Zora beside walking their paths.
wrn_benchmark(bench_zora_clips
    SOURCES zora_clips.cpp
    LINKS wrn_app_test_support
)
