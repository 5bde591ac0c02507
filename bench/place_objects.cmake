# Placing the furnished sample's objects when ten move, one under a chain nine deep, beside a plain compare-and-compose loop.
wrn_benchmark(bench_place_objects
    SOURCES place_objects.cpp
    LINKS wrn_app_test_support
)
