wrn_benchmark(bench_movie_decode
    SOURCES movie_decode_bench.cpp
    LINKS wrn_audio
)
