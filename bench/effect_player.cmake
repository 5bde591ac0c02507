wrn_benchmark(bench_effect_player
    SOURCES effect_player_bench.cpp
    LINKS wrn_scene
)
