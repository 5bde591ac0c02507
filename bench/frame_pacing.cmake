# 240 frames paced to a limit of 60 and of 30 by the game's pacer on the real clock, beside a plain sleep until
# each deadline.
wrn_benchmark(bench_frame_pacing
    SOURCES frame_pacing_bench.cpp
    LINKS wrn_app
)
