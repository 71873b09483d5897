# The read-back suite draws a screen of UI over the camera it reads.
list(APPEND _links engine_ui)
