# The tree must also compile with clang 14, the fuzz build's compiler. The test build checks that without a second
# build of the tree: clang's front end alone (-fsyntax-only: parsing, templates, constant evaluation, no code made)
# reads each library's and program's sources, in batches of up to WRN_CLANG_CHECK_BATCH files as the batching allows,
# and each batch again only once a file it read has changed. A file clang refuses, or warns about, fails the build:
# clang's warnings come from its front end, so this also keeps the fuzz build (which fails on a warning) clean. ccache
# keeps a batch's passing check as it keeps an object, so another build of the same sources (CI's clone among them)
# doesn't check it again.
find_program(WRN_CLANG_CXX clang++-14)
if(WRN_SANITIZE AND NOT WRN_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND WRN_CLANG_CXX)
    set(wrn_clang_check_default ON)
else()
    set(wrn_clang_check_default OFF)
endif()
option(WRN_CLANG_CHECK "Check with clang 14's front end that the tree compiles with it (the test build's default)"
       ${wrn_clang_check_default})
set(WRN_CLANG_CHECK_BATCH 32 CACHE STRING "Source files clang 14 checks together as one translation unit")
if(WRN_CLANG_CHECK)
    add_custom_target(wrn_clang_check ALL)
endif()

# Checks `target`'s sources (relative to the current source folder, or absolute) with clang 14: library sources are
# batched as wrn_source_batches batches them, test-style sources (TESTS) as wrn_test_batches does.
function(wrn_clang_check target)
    if(NOT WRN_CLANG_CHECK)
        return()
    endif()
    cmake_parse_arguments(ARG "TESTS" "" "SOURCES" ${ARGN})
    set(WRN_SOURCE_BATCH_SIZE ${WRN_CLANG_CHECK_BATCH})
    set(WRN_TEST_BATCH_SIZE ${WRN_CLANG_CHECK_BATCH})
    if(ARG_TESTS)
        wrn_test_batches(files ${target}_clang ${ARG_SOURCES})
    else()
        wrn_source_batches(files ${target}_clang ${ARG_SOURCES})
    endif()
    # Our own folders by -I; the others, third-party headers, as system headers (as the build takes them), the
    # compiler's own folder left out.
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(ours "^(${PROJECT_SOURCE_DIR}|${PROJECT_BINARY_DIR})")
    set(own_includes "$<FILTER:${includes},INCLUDE,${ours}>")
    set(other_includes "$<FILTER:$<FILTER:${includes},EXCLUDE,${ours}>,EXCLUDE,^/usr/include/?$>")
    set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_clang")
    set(launcher "")
    if(CCACHE_PROGRAM)
        set(launcher "${CCACHE_PROGRAM}")
    endif()
    set(stamps "")
    foreach(file IN LISTS files)
        get_filename_component(path "${file}" ABSOLUTE)
        # A file compiled alone for definitions of its own gets them here too.
        get_source_file_property(own "${file}" COMPILE_DEFINITIONS)
        set(own_flags "")
        if(own)
            foreach(definition IN LISTS own)
                list(APPEND own_flags "-D${definition}")
            endforeach()
        endif()
        get_filename_component(stem "${file}" NAME_WE)
        string(MD5 key "${path}")
        string(SUBSTRING "${key}" 0 8 key)
        set(stamp "${folder}/${stem}_${key}.checked")
        add_custom_command(OUTPUT "${stamp}"
            COMMAND ${launcher} "${WRN_CLANG_CXX}" -std=c++20 -fsyntax-only -ferror-limit=5 -Wall -Wextra -Werror
                    "$<$<BOOL:${own_includes}>:-I$<JOIN:${own_includes},;-I>>"
                    "$<$<BOOL:${other_includes}>:-isystem;$<JOIN:${other_includes},;-isystem;>>"
                    "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>" ${own_flags}
                    -MD -MF "${stamp}.d" -MT "${stamp}" "${path}"
            COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
            DEPFILE "${stamp}.d"
            DEPENDS "${path}"
            COMMENT "Checking ${file} with clang 14"
            COMMAND_EXPAND_LISTS VERBATIM)
        list(APPEND stamps "${stamp}")
    endforeach()
    add_custom_target(${target}_clang_check DEPENDS ${stamps})
    # After the target itself, so that whatever it generates (headers, tables) is there.
    add_dependencies(${target}_clang_check ${target})
    add_dependencies(wrn_clang_check ${target}_clang_check)
endfunction()
