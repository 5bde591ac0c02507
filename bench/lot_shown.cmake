# What a lot frame shows and a still eye's prop fading over a 50,000-instance lot-view scene, beside the scene's
# visible instances and one pass over the prop boxes.
wrn_benchmark(bench_lot_shown
    SOURCES lot_shown_bench.cpp
    LINKS wrn_app_test_support
)
