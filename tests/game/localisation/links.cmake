# The language tables live in the source tree's assets/; engine_assets publishes their folder as
# BRISVANE_ASSETS_DIR. Define it here only if that module does not.
list(APPEND _links engine_assets)
get_target_property(_assets_defs engine_assets INTERFACE_COMPILE_DEFINITIONS)
if(NOT _assets_defs MATCHES "BRISVANE_ASSETS_DIR")
  target_compile_definitions(${_name} PRIVATE BRISVANE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
endif()
