# Placing the neighborhood beacons' parts for one frame, beside a plain loop of the same work; it replaces the global
# allocator to count what a warm call asks for.
wrn_benchmark(bench_beacons
    SOURCES beacons_bench.cpp
    LINKS wrn_scene
)
