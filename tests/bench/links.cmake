# The benchmarks' own scene pieces, checked so that their figures measure what their names say.
list(APPEND _links engine_ui)
target_sources(${_name} PRIVATE "${CMAKE_SOURCE_DIR}/bench/SampleScreen.cpp")
