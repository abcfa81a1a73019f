# Start-up of the application beside a minimal Qt Quick window, each in a process of its own:
# time to the first frame, peak memory and quit time (startup_bench runs startup_minimal_window).
if(TARGET norvanta_app_lib)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick QuickControls2)
  add_executable(startup_minimal_window ${CMAKE_CURRENT_LIST_DIR}/startup_minimal_window.cpp)
  target_link_libraries(startup_minimal_window PRIVATE Qt6::Gui Qt6::Qml Qt6::Quick norvanta_warnings)
  add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  target_link_libraries(startup_bench PRIVATE norvanta_entry norvanta_app_libplugin norvanta_warnings)
  # The local server that never answers, which the signed-in start sends its refresh to.
  target_include_directories(startup_bench PRIVATE "${PROJECT_SOURCE_DIR}/tests/client")
  add_dependencies(startup_bench startup_minimal_window)
  norvanta_startup_layout(startup_bench)
endif()
