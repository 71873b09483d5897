list(APPEND _links engine_render)
