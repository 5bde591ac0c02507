# The relationships panel's show of 50 unchanged rows beside a plain filter, stable sort and compare of the same rows.
if(TARGET wrn_app)
    wrn_benchmark(bench_relationships_panel
        SOURCES relationships_panel_bench.cpp
        LINKS wrn_app wrn_test_support
    )
endif()
