# The start-up suites run the real scenes with their content.
list(APPEND _links brisvane_content game_play game_level game_progress engine_storage engine_input engine_ui)
