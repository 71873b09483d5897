# The tests run the commands in-process and the installed program once.
list(APPEND _links savetool_lib)
add_dependencies(${_name} brisvane-save)
target_compile_definitions(${_name} PRIVATE SAVETOOL_PROGRAM="$<TARGET_FILE:brisvane-save>")
