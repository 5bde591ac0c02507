# A steady refresh of a working adult's job page beside a plain read of the same cells, constants and texts.
if(TARGET wrn_app)
    wrn_benchmark(bench_job_panel
        SOURCES job_panel_bench.cpp
        LINKS wrn_app wrn_test_support
    )
endif()
