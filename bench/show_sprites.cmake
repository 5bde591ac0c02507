# The UI's quads turned into window-pixel sprites at a UI scale of 1.5, beside a plain loop scaling and snapping them
# into a reserved vector; it replaces the global allocator to count what a warm frame asks for.
wrn_benchmark(bench_show_sprites
    SOURCES show_sprites_bench.cpp
    LINKS wrn_app
)
