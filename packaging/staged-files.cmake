# Run by cpack on the files it has put in place, before it packs them: every folder 0755,
# every file and folder with the time SOURCE_DATE_EPOCH (packaging/CMakeLists.txt sets it).
# The install makes folders with the modes the umask leaves (a 077 would give 0700 folders
# in the package, which dpkg and rpm then make so on the lab machine), and keeps the times
# of the checkout; rpmbuild only lowers times later than SOURCE_DATE_EPOCH to it.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
        file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
            GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
execute_process(COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -exec
        touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
    RESULT_VARIABLE touched)
if(NOT touched EQUAL 0)
    message(FATAL_ERROR "Could not set the staged files' times")
endif()
