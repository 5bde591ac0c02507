# A frame's actors of the posed lot posed and handed to a renderer that only stores them, with the Zora' shadows,
# beside posing alone; and the Zora' shadows alone.
wrn_benchmark(bench_animate_actors
    SOURCES animate_actors_bench.cpp posed_lot.cpp
    LINKS wrn_app wrn_scene_test_support
)
