# The furnished sample's animated objects: a frame's clips of 20 objects playing animations beside the same cached
# bindings and clip lists alone, and a pass of clip effects with nothing due beside rebuilding a map of its size.
wrn_benchmark(bench_animated_objects
    SOURCES animated_objects.cpp
    LINKS wrn_app_test_support
)
