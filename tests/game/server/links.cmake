# The suites run a real HTTP server on loopback (Debian's cpp-httplib is a compiled library).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
list(APPEND _links PkgConfig::HTTPLIB Threads::Threads)
# The headless fixture keeps its preferences in the storage module.
list(APPEND _links engine_storage engine_tween)
