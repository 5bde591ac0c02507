# An idle frame of the hand's and the build tools' visuals on the sample lot, 64 tool markers and a box shown,
# beside a plain comparison of as many placements.
wrn_benchmark(bench_tool_visuals
    SOURCES tool_visuals.cpp
    LINKS wrn_app_test_support
)
