# Builds its install with the scene tests' install writer, so it needs the scene test support library.
if(TARGET wrn_scene_test_support)
    wrn_benchmark(bench_scene_lookup
        SOURCES scene_lookup_bench.cpp
        LINKS wrn_scene wrn_scene_test_support
    )
endif()
