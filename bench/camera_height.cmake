# The camera height's grid collected over 100,000 triangles beside a plain transform of the same vertices, and its
# height query beside a plain barycentric test of the query cell's triangles.
wrn_benchmark(bench_camera_height
    SOURCES camera_height.cpp
    LINKS wrn_app
)
