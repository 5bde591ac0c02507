# Builds its neighborhood folder, install and caches with the tests' fixture builders.
if(TARGET wrn_scene_test_support)
    wrn_benchmark(bench_neighborhood_build
        SOURCES neighborhood_build_bench.cpp
        LINKS wrn_scene wrn_scene_test_support
    )
endif()
