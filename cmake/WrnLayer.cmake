# One static library per layer folder. Sources are listed explicitly by each folder; the include root is
# src/, so code names headers by layer ("formats/binary_reader.h").
function(wrn_layer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
    wrn_source_batches(sources ${name} ${ARG_SOURCES})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE wrn_warnings ${ARG_PRIVATE_LINKS})
    wrn_clang_check(${name} SOURCES ${ARG_SOURCES})
endfunction()
