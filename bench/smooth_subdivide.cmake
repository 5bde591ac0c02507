wrn_benchmark(bench_smooth_subdivide
    SOURCES smooth_subdivide_bench.cpp
    LINKS wrn_scene
)
