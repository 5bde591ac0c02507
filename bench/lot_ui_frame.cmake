# One steady per-frame refresh of the lot screens on the sample lot beside a plain reading of the same facts.
wrn_benchmark(bench_lot_ui_frame
    SOURCES lot_ui_frame.cpp
    LINKS wrn_app_test_support
)
