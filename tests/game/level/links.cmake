# The suites build the game's own block templates and game scene.
list(APPEND _links brisvane_content game_hero game_progress engine_storage)
