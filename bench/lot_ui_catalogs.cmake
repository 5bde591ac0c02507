# Making buy mode's catalog from 5,000 object types beside a plain loop that reads the same fields and sorts.
wrn_benchmark(bench_lot_ui_catalogs
    SOURCES lot_ui_catalogs.cpp
    LINKS wrn_app_test_support
)
