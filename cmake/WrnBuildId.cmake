# Run as a script at every build: writes OUTPUT with the checkout's short revision as WRN_BUILD_ID ("unknown" outside
# a checkout), touching the file only when its text changes, so one file recompiles per commit.
# Arguments: -DSOURCE=<checkout> -DOUTPUT=<header>.
set(id unknown)
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD
        WORKING_DIRECTORY "${SOURCE}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE revision
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
    if(result EQUAL 0 AND revision MATCHES "^[0-9a-f]+$")
        set(id "${revision}")
    endif()
endif()
set(text "#pragma once\n#define WRN_BUILD_ID \"${id}\"\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
    if(old STREQUAL text)
        return()
    endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
