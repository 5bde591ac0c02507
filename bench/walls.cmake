wrn_benchmark(bench_room_split
    SOURCES room_split_bench.cpp
    LINKS wrn_content
)

wrn_benchmark(bench_wall_manager
    SOURCES wall_manager_bench.cpp
    LINKS wrn_content
)
