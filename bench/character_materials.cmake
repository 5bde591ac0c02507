# Builds its character files with the test support's package builder, so it needs the tests' support library.
if(TARGET wrn_test_support)
    wrn_benchmark(bench_character_materials
        SOURCES character_materials_bench.cpp
        LINKS wrn_sim wrn_test_support
    )
endif()
