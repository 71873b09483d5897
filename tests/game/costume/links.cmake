# The costume and gacha suites build the screens from the game's content.
list(APPEND _links brisvane_content engine_storage engine_platform)
