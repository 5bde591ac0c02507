wrn_benchmark(bench_audio_mix
    SOURCES audio_mix_bench.cpp
    LINKS wrn_audio wrn_sdl3
)
