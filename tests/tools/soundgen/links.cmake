# The tests read the assets the build wrote and run the tool itself.
list(APPEND _links soundgen_lib SDL2::SDL2)
add_dependencies(${_name} generated_sounds)
target_compile_definitions(${_name} PRIVATE
  SOUNDGEN_OUTPUT_DIR="${BRISVANE_GENERATED_DIR}"
  SOUNDGEN_TOOL="$<TARGET_FILE:soundgen>")
