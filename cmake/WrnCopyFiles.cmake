# wrn_copy_files(TARGET SOURCE_FOLDER DESTINATION_FOLDER) makes the target TARGET, built with everything, that copies
# every file of SOURCE_FOLDER into DESTINATION_FOLDER, each again whenever it changed; a file added to the folder joins
# at the next build.
function(wrn_copy_files target source destination)
    file(GLOB names CONFIGURE_DEPENDS RELATIVE "${source}" "${source}/*")
    set(copies "")
    foreach(name IN LISTS names)
        if(IS_DIRECTORY "${source}/${name}")
            continue()
        endif()
        # A plain copy, so the copy is never older than its source and a touched file is copied again.
        add_custom_command(OUTPUT "${destination}/${name}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${destination}"
            COMMAND ${CMAKE_COMMAND} -E copy "${source}/${name}" "${destination}/${name}"
            DEPENDS "${source}/${name}"
            VERBATIM)
        list(APPEND copies "${destination}/${name}")
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${copies})
endfunction()
