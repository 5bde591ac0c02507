wrn_benchmark(bench_room_split
    SOURCES room_split_bench.cpp
    LINKS wrn_content
)
