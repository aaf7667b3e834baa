# The browser build's dependencies (scripts/web builds them into build-web/deps, from Debian's
# source packages and an npm package's SQLite amalgamation). Each one takes the target name the
# desktop build finds through find_package or pkg-config, so src/ needs no branch of its own.

macro(marionette_find_web_dependencies)
  set(MARIONETTE_WEB_DEPS "${PROJECT_BINARY_DIR}/deps" CACHE PATH "scripts/web's dependency folder")
  set(_deps ${MARIONETTE_WEB_DEPS})
  set(_inc ${_deps}/include)
  set(_lib ${_deps}/prefix/lib)
  # Our libraries link into one module; shared wasm libraries would need dynamic linking.
  set(MARIONETTE_STATIC_LIBS ON CACHE BOOL "" FORCE)
  set(MARIONETTE_STATIC_LIBS ON)

  # Language gaps of this toolchain's clang and libc++, patched over for every file.
  set(_compat ${PROJECT_SOURCE_DIR}/cmake/web/include/WebCompat.h)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-include${_compat}> -fexceptions
                      # Its clang still takes coroutines from <experimental/coroutine> (see
                      # platform/core/Coroutine.h) and warns on each one.
                      $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
  add_link_options(-fexceptions)
  # No threads in the page: screenshot writers and the like work inline.
  add_compile_definitions(MARIONETTE_NO_THREADS)

  add_library(Threads::Threads INTERFACE IMPORTED)
  add_library(fmt::fmt INTERFACE IMPORTED)
  set_target_properties(fmt::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_inc}
                        INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES ${_inc})
  set(GLM_INCLUDE_DIR ${_inc})
  set(STB_INCLUDE_DIR ${_inc})
  set(TINYGLTF_INCLUDE_DIR ${_inc})

  # The desktop links stb_vorbis from Debian's libstb; here it is compiled in.
  # Written once: a new time stamp at each configure would relink every program.
  if(NOT EXISTS ${PROJECT_BINARY_DIR}/stb_vorbis.c)
    file(WRITE ${PROJECT_BINARY_DIR}/stb_vorbis.c "#include <stb/stb_vorbis.h>\n")
  endif()
  add_library(marionette_stb_vorbis STATIC ${PROJECT_BINARY_DIR}/stb_vorbis.c)
  target_include_directories(marionette_stb_vorbis SYSTEM PRIVATE ${_inc})
  set(STB_LIBRARY marionette_stb_vorbis CACHE STRING "" FORCE)

  add_library(marionette_sqlite STATIC ${_deps}/sqlite/sqlite3.c)
  target_compile_definitions(marionette_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                             SQLITE_DEFAULT_MEMSTATUS=0)
  target_include_directories(marionette_sqlite SYSTEM INTERFACE ${_deps}/sqlite)
  add_library(SQLite::SQLite3 ALIAS marionette_sqlite)

  add_library(SDL2::SDL2 STATIC IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${_lib}/libSDL2.a
                        INTERFACE_INCLUDE_DIRECTORIES "${_deps}/prefix/include;${_deps}/prefix/include/SDL2")

  add_library(PkgConfig::BULLET INTERFACE IMPORTED)
  set_target_properties(PkgConfig::BULLET PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_deps}/prefix/include/bullet
    INTERFACE_LINK_LIBRARIES "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")

  # GL comes from the browser (WebGL2 behind the GLES 3.0 headers), sound from Emscripten's
  # OpenAL on Web Audio.
  add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
  set_target_properties(PkgConfig::EPOXY PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/cmake/web/include
    INTERFACE_LINK_OPTIONS "SHELL:-s MAX_WEBGL_VERSION=2;SHELL:-s MIN_WEBGL_VERSION=2")
  add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
  set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_OPTIONS -lopenal
                        INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/cmake/web/include)

  if(MARIONETTE_TESTS)
    # Tests run under node. Emscripten's default runner line adds a flag that today's node
    # refuses, and this Emscripten's loader takes node's fetch for a browser's and fails to
    # fetch the wasm beside it, so node goes without fetch.
    find_program(MARIONETTE_NODE node REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MARIONETTE_NODE} --no-experimental-fetch)
    # GoogleTest from Debian's source package, built for wasm beside our code.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${_inc}/gtest-src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(lib gtest gtest_main gmock)
      if(NOT TARGET GTest::${lib})
        add_library(GTest::${lib} ALIAS ${lib})
      endif()
    endforeach()
    include(GoogleTest)
  endif()
  set(MARIONETTE_BENCH OFF CACHE BOOL "" FORCE)
  set(MARIONETTE_BENCH OFF)
endmacro()

# A unit test run by node: the host's files (fixtures, scratch folders) through node's own file
# system, and a light optimisation at link time, which is most of a wasm link's time.
function(marionette_web_test_options target)
  target_link_options(${target} PRIVATE -O1 "SHELL:-s NODERAWFS=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1"
                      "SHELL:-s INITIAL_MEMORY=134217728" "SHELL:-s EXIT_RUNTIME=1")
endfunction()
