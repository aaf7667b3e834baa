marionette_bench(ik_posing_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ik_posing_bench.cpp
  DEPS game_guides_ik game_progress_ik game_story_stages marionette_app)
if(TARGET ik_posing_bench)
  # The bench builds its level with the scenario tests' fixture, which is a GoogleTest fixture.
  if(NOT TARGET GTest::gtest)
    find_package(GTest REQUIRED)
  endif()
  target_include_directories(ik_posing_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/scenarios/ik_posing)
  target_compile_definitions(ik_posing_bench PRIVATE MARIONETTE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(ik_posing_bench PRIVATE GTest::gtest)
endif()
