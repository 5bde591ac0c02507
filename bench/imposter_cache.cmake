# Writes its cache file into a test folder, so it needs the tests' support library.
if(TARGET wrn_test_support)
    wrn_benchmark(bench_imposter_cache
        SOURCES imposter_cache_bench.cpp
        LINKS wrn_scene wrn_test_support
    )
endif()
