# The screen suites build the menu screens from the game's content and read the language tables.
list(APPEND _links brisvane_content engine_assets)
