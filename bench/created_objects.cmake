# A quiet frame's look for made, changed and gone objects and Zora on the furnished sample lot, beside a plain loop
# comparing every placed object's material state with a map entry once.
wrn_benchmark(bench_created_objects
    SOURCES created_objects.cpp
    LINKS wrn_app_test_support
)
