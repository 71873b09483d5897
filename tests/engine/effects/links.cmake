# Particle effects and trails live in the render module.
list(APPEND _links engine_render)
