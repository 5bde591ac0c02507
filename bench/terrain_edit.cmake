wrn_benchmark(bench_terrain_edit
    SOURCES terrain_edit_bench.cpp
    LINKS wrn_content
)
