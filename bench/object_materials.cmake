# The object materials cache on the furnished sample lot: a frame's look at every placed object's material state
# beside a plain loop over the same states, and a repeated model hit beside one map lookup of its key.
wrn_benchmark(bench_object_materials
    SOURCES object_materials.cpp
    LINKS wrn_app_test_support
)
