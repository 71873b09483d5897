# The suites open the services database themselves (a lock held by another program, a newer format).
list(APPEND _links SQLite::SQLite3)
