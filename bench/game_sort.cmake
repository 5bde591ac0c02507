# The game's own sort (of want candidates and the catalog bins) beside std::sort on the same keys; header only.
wrn_benchmark(bench_game_sort
    SOURCES game_sort_bench.cpp
)
target_include_directories(bench_game_sort PRIVATE "${PROJECT_SOURCE_DIR}/src")
