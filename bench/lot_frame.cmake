# One paused frame of the live lot on the furnished sample lot beside a plain loop over the same actors and objects.
wrn_benchmark(bench_lot_frame
    SOURCES lot_frame.cpp
    LINKS wrn_app_test_support
)
