# The tests play the generated sounds of the build tree.
if(TARGET generated_sounds)
  add_dependencies(${_name} generated_sounds)
endif()
