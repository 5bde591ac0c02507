# Our JPEG decoder and encoder in megapixels per second, beside stb_image's decoder on the same files.
wrn_benchmark(bench_pictures
    SOURCES pictures_bench.cpp
    LINKS wrn_formats wrn_test_support
)
