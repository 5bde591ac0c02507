# A quiet wall recut on the furnished sample lot with 40 windows beside a plain comparison of their 40 cut lists and mask names.
wrn_benchmark(bench_wall_recut
    SOURCES wall_recut_bench.cpp
    LINKS wrn_app wrn_scene_test_support wrn_app_test_support
)
