# Shared build helpers: dependencies, warning flags, and one-line test/bench registration.

include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)

macro(marionette_find_dependencies)
  if(EMSCRIPTEN)
    marionette_find_web_dependencies()
  else()
    marionette_find_desktop_dependencies()
  endif()
endmacro()

macro(marionette_find_desktop_dependencies)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  find_package(fmt REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(SQLite3 REQUIRED)
  find_package(SDL2 REQUIRED)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
  find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
  find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
  find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h REQUIRED)
  if(MARIONETTE_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
  endif()
  if(MARIONETTE_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endmacro()

# Warnings as errors on our own code only; third-party headers come in as SYSTEM includes.
function(marionette_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror
    -Wno-missing-field-initializers
    # g++ 12 reports false restrict overlaps in inlined std::string concatenation.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(MARIONETTE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Our own libraries are shared, and each one links with -z defs (below): a library that calls one
# it does not list fails to link. They hold no static registrars: each library with component
# types has a RegisterTypes.cpp defining <target>::registerTypes(), and every program gets a
# generated file that calls those of the libraries it links, dependencies first (see
# marionette_register_linked_types).
function(marionette_wrap_deps out)
  set(${out} ${ARGN} PARENT_SCOPE)
endfunction()

# marionette_library(name [NO_TYPES | TYPES file] SOURCES ... DEPS ... [PUBLIC_DEPS ...]): a
# platform or game library rooted at src/. A RegisterTypes.cpp in its folder is part of it unless
# NO_TYPES; a second library of the same folder names its own list with TYPES.
function(marionette_library name)
  cmake_parse_arguments(ARG "NO_TYPES" "TYPES" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  if(MARIONETTE_STATIC_LIBS)
    add_library(${name} STATIC ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  if(ARG_TYPES)
    target_sources(${name} PRIVATE ${ARG_TYPES})
    set_target_properties(${name} PROPERTIES MARIONETTE_HAS_TYPES ON)
  elseif(NOT ARG_NO_TYPES AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/RegisterTypes.cpp)
    target_sources(${name} PRIVATE RegisterTypes.cpp)
    set_target_properties(${name} PROPERTIES MARIONETTE_HAS_TYPES ON)
  endif()
  set_target_properties(${name} PROPERTIES MARIONETTE_DEPS "${ARG_DEPS}")
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(${name} SYSTEM PUBLIC ${GLM_INCLUDE_DIR})
  target_compile_definitions(${name} PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
  # Registration macros in library code only check their type; RegisterTypes.cpp registers it.
  target_compile_definitions(${name} PRIVATE MARIONETTE_IN_LIBRARY)
  # Our libraries are part of the interface; third-party ones (imported targets, "X::Y") stay
  # private, so SDL's or SQLite's flags reach only the library that uses them. One whose headers
  # our public headers include goes in PUBLIC_DEPS.
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "::")
      target_link_libraries(${name} PRIVATE ${dep})
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS})
  # Every symbol a library uses must come from itself or from its DEPS, so a call into a library
  # it does not list (an upward call, a hidden cycle) fails when the library links. The
  # sanitizer runtimes are linked by the executable only, so the check is off in those builds.
  if(NOT MARIONETTE_SANITIZE AND NOT MARIONETTE_FUZZ AND NOT MARIONETTE_STATIC_LIBS)
    target_link_options(${name} PRIVATE LINKER:-z,defs)
  endif()
  marionette_target_options(${name})
endfunction()

# Post-order walk over our libraries: dependencies before the libraries that use them.
function(_marionette_visit_types t)
  if(NOT TARGET ${t})
    return()
  endif()
  get_target_property(aliased ${t} ALIASED_TARGET)
  if(aliased)
    set(t ${aliased})
  endif()
  get_property(seen GLOBAL PROPERTY _MARIONETTE_TYPES_SEEN)
  if(t IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _MARIONETTE_TYPES_SEEN ${t})
  get_target_property(deps ${t} MARIONETTE_DEPS)
  if(deps)
    foreach(d ${deps})
      _marionette_visit_types(${d})
    endforeach()
  endif()
  get_target_property(has ${t} MARIONETTE_HAS_TYPES)
  if(has)
    set_property(GLOBAL APPEND PROPERTY _MARIONETTE_TYPES_ORDER ${t})
  endif()
endfunction()

# marionette_register_linked_types(target DEPS...): adds to an executable a generated source that
# registers, before main, the types of every library of ours it links, in dependency order.
function(marionette_register_linked_types target)
  set_property(GLOBAL PROPERTY _MARIONETTE_TYPES_SEEN "")
  set_property(GLOBAL PROPERTY _MARIONETTE_TYPES_ORDER "")
  foreach(d ${ARGN})
    _marionette_visit_types(${d})
  endforeach()
  get_property(order GLOBAL PROPERTY _MARIONETTE_TYPES_ORDER)
  set(decls "")
  set(calls "")
  foreach(t ${order})
    string(APPEND decls "namespace ${t} {\nvoid registerTypes();\n}\n")
    string(APPEND calls "  ${t}::registerTypes();\n")
  endforeach()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_register_types.cpp)
  file(GENERATE OUTPUT ${file} CONTENT
"// Generated by CMake (marionette_register_linked_types): the types of the libraries
// ${target} links, registered before main, dependencies first.
${decls}
namespace {
[[maybe_unused]] const bool registered = [] {
${calls}  return true;
}();
}  // namespace
")
  target_sources(${target} PRIVATE ${file})
endfunction()

# marionette_test(name [USES_GL] [GOLDEN] SOURCES ... DEPS ...): one GoogleTest executable
# registered with CTest. USES_GL: the tests render through the system's GL driver, whose software
# renderer allocates memory from generated code that it never frees, so leak checks are off for
# them. GOLDEN: some of its tests compare renders with images in tests/fixtures.
# Labels, one group each: "golden" for GOLDEN programs, "scenario" for the other programs under
# tests/scenarios, "unit" for the rest; `ctest -L golden` (or -L unit, -L scenario) runs one.
function(marionette_test name)
  cmake_parse_arguments(ARG "USES_GL;GOLDEN" "" "SOURCES;DEPS" ${ARGN})
  # Skipped when a module it needs is left out of this build (MARIONETTE_ONLY); a full build
  # has every module.
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^(platform_|game_|game$|authoring$|marionette_)" AND NOT TARGET ${dep})
      if(MARIONETTE_ONLY)
        return()
      endif()
      message(FATAL_ERROR "${name} needs ${dep}, which no module defines")
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  marionette_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} GTest::gtest GTest::gtest_main GTest::gmock)
  if(EMSCRIPTEN)
    marionette_web_test_options(${name})
  endif()
  # Under node (the browser build's unit tests) there is no GL to render with: the program is
  # defined, for the lines that set it up, but neither built nor run.
  if(EMSCRIPTEN AND ARG_USES_GL)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  marionette_register_linked_types(${name} ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE
    MARIONETTE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MARIONETTE_BINARY_DIR="${PROJECT_BINARY_DIR}"
    # Golden-image failures and scratch data of this program, in one place.
    MARIONETTE_TEST_OUTPUT_DIR="${PROJECT_BINARY_DIR}/test-output/${name}")
  marionette_target_options(${name})
  if(ARG_USES_GL)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/gl_test_options.cpp)
  endif()
  # One label per program (this CMake's test discovery passes a single value through).
  if(ARG_GOLDEN)
    set(labels golden)
  elseif(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/scenarios(/|$)")
    set(labels scenario)
  else()
    set(labels unit)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen" LABELS "${labels}")
endfunction()

# marionette_bench(name SOURCES ... DEPS ...): one Google Benchmark program.
function(marionette_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  # Skipped when a module it measures is left out of this build (MARIONETTE_ONLY).
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^(platform_|game_|game$|authoring$|marionette_)" AND NOT TARGET ${dep})
      return()
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  marionette_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} benchmark::benchmark benchmark::benchmark_main)
  marionette_register_linked_types(${name} ${ARG_DEPS})
  marionette_target_options(${name})
endfunction()

# Adds every listed subdirectory that exists, so modules can land one at a time.
# MARIONETTE_ONLY (a list such as "platform/core;platform/prefs") limits the build to those
# modules, for working on one module while others are half-written.
set(MARIONETTE_ONLY "" CACHE STRING "Build only these modules (empty: all)")
function(marionette_add_existing)
  foreach(dir ${ARGN})
    if(MARIONETTE_ONLY AND NOT dir IN_LIST MARIONETTE_ONLY)
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
