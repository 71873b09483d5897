# The tests run the commands in-process, the installed program, and the game beside it on one data folder.
list(APPEND _links savetool_lib)
add_dependencies(${_name} brisvane-save brisvane)
target_compile_definitions(${_name} PRIVATE SAVETOOL_PROGRAM="$<TARGET_FILE:brisvane-save>"
                                            GAME_PROGRAM="$<TARGET_FILE:brisvane>")
