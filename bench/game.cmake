# The game's own frames, start and entering a lot on the furnished sample install, each beside the least work it must
# do; they need an X display, and find their shaders beside the program, as the game does.
foreach(name game_lot_frame game_neighborhood_frame game_start game_enter_lot)
    wrn_benchmark(bench_${name}
        SOURCES ${name}.cpp
        LINKS wrn_app_test_support
    )
    add_dependencies(bench_${name} wrn_bench_viewer_shaders)
endforeach()
