# The neighborhood card's pointer glow beside a plain fill of the same box with one distance a pixel.
if(TARGET wrn_app)
    wrn_benchmark(bench_neighborhood_glow
        SOURCES neighborhood_glow_bench.cpp
        LINKS wrn_app
    )
endif()
