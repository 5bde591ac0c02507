wrn_benchmark(bench_lua50_core
    SOURCES lua50_core_bench.cpp
    LINKS wrn_lua50
)

wrn_benchmark(bench_lua50_vm
    SOURCES lua50_vm_bench.cpp
    LINKS wrn_lua50
)

wrn_benchmark(bench_lua50_compile
    SOURCES lua50_compile_bench.cpp
    LINKS wrn_lua50
)

wrn_benchmark(bench_lua50_libs
    SOURCES lua50_libs_bench.cpp
    LINKS wrn_lua50
)

wrn_benchmark(bench_lua50_load
    SOURCES lua50_load_bench.cpp
    LINKS wrn_lua50
)

wrn_benchmark(bench_lua50_suite
    SOURCES lua50_suite_bench.cpp
    LINKS wrn_lua50
)
