# The command line is compiled into the game program only, so the test builds its source in.
target_sources(${_name} PRIVATE "${CMAKE_SOURCE_DIR}/app/CommandLine.cpp")
target_include_directories(${_name} PRIVATE "${CMAKE_SOURCE_DIR}")
list(APPEND _links engine_platform game_localisation)
# The direct-scene case runs the game program itself and reads the record it saved.
list(APPEND _links game_progress)
add_dependencies(${_name} brisvane)
