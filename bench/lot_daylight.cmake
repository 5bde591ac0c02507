# An idle daylight update on the furnished sample beside reading its lamps and part of day, and putting a relight
# beside copying only what it changed.
wrn_benchmark(bench_lot_daylight
    SOURCES lot_daylight.cpp
    LINKS wrn_app_test_support
)
