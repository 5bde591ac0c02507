# Writes its install tree into a test folder, so it needs the tests' support library.
if(TARGET wrn_test_support)
    wrn_benchmark(bench_install_check
        SOURCES install_check_bench.cpp
        LINKS wrn_paths wrn_test_support
    )
endif()
