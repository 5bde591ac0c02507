# Builds its install tree in a temporary folder with the test support's file helpers.
if(TARGET wrn_test_support)
    wrn_benchmark(bench_want_finders
        SOURCES want_finders_bench.cpp
        LINKS wrn_content wrn_test_support
    )
endif()
