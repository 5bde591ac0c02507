wrn_benchmark(bench_terrain_paint
    SOURCES terrain_paint_bench.cpp
    LINKS wrn_scene
)
