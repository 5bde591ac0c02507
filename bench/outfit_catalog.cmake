# Builds its skin packages with the test support's package builder, so it needs the tests' support library.
if(TARGET wrn_test_support)
    wrn_benchmark(bench_outfit_catalog
        SOURCES outfit_catalog_bench.cpp
        LINKS wrn_scene wrn_test_support
    )
endif()
