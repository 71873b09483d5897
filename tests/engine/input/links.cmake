# The SDL translation test opens a window on a private X server.
list(APPEND _links engine_render)
