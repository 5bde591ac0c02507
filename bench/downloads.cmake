# Builds its packages with the test support's package builder, so it needs the tests' support library.
if(TARGET wrn_test_support)
    wrn_benchmark(bench_downloads
        SOURCES downloads_bench.cpp
        LINKS wrn_content wrn_test_support
    )
endif()
