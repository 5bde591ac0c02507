# The wall tool's steady drag: a 40-piece plan matched against the last planned walls, beside a plain comparison
# of two 40-segment lists.
wrn_benchmark(bench_wall_preview
    SOURCES wall_preview.cpp
    LINKS wrn_app
)
