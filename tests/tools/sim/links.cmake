# The report functions in-process, and the simulator program over the build tree's game.
list(APPEND _links sim_lib)
add_dependencies(${_name} brisvane-sim brisvane)
target_compile_definitions(${_name} PRIVATE SIM_PROGRAM="$<TARGET_FILE:brisvane-sim>"
                                           GAME_PROGRAM="$<TARGET_FILE:brisvane>")
