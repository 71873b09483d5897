# The hero suites run the real game scene with its content and the play drivers.
list(APPEND _links brisvane_content game_play game_level game_progress engine_storage engine_input engine_ui)
