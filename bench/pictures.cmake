# Our JPEG decoder and encoder in megapixels per second, beside stb_image's and libjpeg-turbo's decoders on the
# same files. TurboJPEG is linked by this benchmark only; without it its rows are left out.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(WRN_TURBOJPEG QUIET IMPORTED_TARGET libturbojpeg)
endif()
wrn_benchmark(bench_pictures
    SOURCES pictures_bench.cpp
    LINKS wrn_formats wrn_test_support
)
if(WRN_TURBOJPEG_FOUND)
    target_link_libraries(bench_pictures PRIVATE PkgConfig::WRN_TURBOJPEG)
    target_compile_definitions(bench_pictures PRIVATE WRN_HAVE_TURBOJPEG)
endif()
