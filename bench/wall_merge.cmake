# Merging an unchanged rebuild of a lot's 2,000 wall sides into the shown lot scene, beside a plain comparison of the
# two scenes' wall meshes value by value.
wrn_benchmark(bench_wall_merge
    SOURCES wall_merge_bench.cpp
    LINKS wrn_app wrn_scene_test_support
)
