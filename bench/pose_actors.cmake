# A frame of a lot's posing: eight Zora of four clips each and two animated objects, and the frame's skin matrices
# beside a plain loop over the same joints.
wrn_benchmark(bench_pose_actors
    SOURCES pose_actors_bench.cpp posed_lot.cpp
    LINKS wrn_scene wrn_scene_test_support
)
