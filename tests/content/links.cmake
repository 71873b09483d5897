# The suites build the game's screens from the content library and drive them through the input layer.
list(APPEND _links brisvane_content game_ui engine_input engine_ui SQLite::SQLite3)
