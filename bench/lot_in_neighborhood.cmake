# A played lot with its skirt placed in a large neighborhood beside a plain copy and append.
wrn_benchmark(bench_lot_in_neighborhood
    SOURCES lot_in_neighborhood_bench.cpp
    LINKS wrn_app
)
