# One static library per module folder: engine/core -> engine_core, game/level -> game_level.
# Sources are globbed, so adding a file needs no CMake edit. A folder without sources yet
# still gets a (empty) library so that dependants link.
function(brisvane_module name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER _srcs EXCLUDE REGEX ".*/main\\.cpp$")
  if(NOT _srcs)
    set(_stub "${CMAKE_BINARY_DIR}/stubs/${name}.cpp")
    file(WRITE "${_stub}" "// ${name} has no sources yet.\n")
    set(_srcs "${_stub}")
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE brisvane_warnings)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
