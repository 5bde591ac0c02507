# The buy hand following the cursor within one tile on the furnished sample lot beside a plain tile comparison.
wrn_benchmark(bench_buy_hand
    SOURCES buy_hand.cpp
    LINKS wrn_app_test_support
)
