# Builds its lot and install with the scene tests' writers, so it needs the scene test support library.
if(TARGET wrn_scene_test_support)
    wrn_benchmark(bench_lot_scene
        SOURCES lot_scene_bench.cpp
        LINKS wrn_scene wrn_scene_test_support
    )
endif()
