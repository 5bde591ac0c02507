# Picking on a furnished lot: preparing the boxes and one pick a frame, beside plain loops over the same triangles.
wrn_benchmark(bench_ray_picking
    SOURCES ray_picking_bench.cpp
    LINKS wrn_scene
)
