wrn_benchmark(bench_sound_bank
    SOURCES sound_bank_bench.cpp
    LINKS wrn_audio wrn_test_support
)
