# The whole-process cases run the game program itself.
add_dependencies(${_name} brisvane)
