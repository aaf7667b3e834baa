# The page of the browser build: the game's module and its assets packed beside it. The
# index.html that starts them is cmake/web/index.html (scripts/web copies it beside them;
# Emscripten's own page step needs an HTML minifier that Debian's package lacks).

function(marionette_web_page target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/app/WebLoop.cpp)
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s INITIAL_MEMORY=134217728"
    "SHELL:-s MAX_WEBGL_VERSION=2"
    "SHELL:-s MIN_WEBGL_VERSION=2"
    "SHELL:-s ENVIRONMENT=web")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
