# The main thread's calls into the background Zora loader while its worker builds, beside bare lock round trips.
wrn_benchmark(bench_zora_loader
    SOURCES zora_loader.cpp
    LINKS wrn_app_test_support
)
