# The read-back suite draws a screen of UI over the camera it reads.
list(APPEND _links engine_ui)
# The PNG tests read the files' chunks with zlib.
list(APPEND _links ZLIB::ZLIB)
