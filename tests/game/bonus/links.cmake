# The bonus suites run the real bonus scene (and the game scene it returns to) with their content.
list(APPEND _links brisvane_content game_play game_level game_progress engine_storage engine_input engine_ui engine_serial)
