# One sculpt dab: the brush profile read from a terrain package, a size-8 stamp and a smoothed height for every
# stamped corner; beside it the stamp and smoothing alone, on a profile already in memory.
wrn_benchmark(bench_terrain_brush
    SOURCES terrain_brush_bench.cpp
    LINKS wrn_content wrn_test_support
)
