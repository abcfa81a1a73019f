# The parent's screen for one child in a window of its own, one process per figure: memory at open,
# after the tabs and after ten minutes of live polling on the virtual clock, time to show, the
# Sites Allowed tab's time to show and idle CPU, with 0 to 1,000 allowed and blocked domains.
if(TARGET norvanta_app_lib)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Qml Quick Test)
  add_executable(child_screen_bench ${CMAKE_CURRENT_LIST_DIR}/child_screen_bench.cpp)
  target_link_libraries(child_screen_bench PRIVATE
    norvanta_app_lib norvanta_app_libplugin norvanta_test_doubles norvanta_test_support norvanta_warnings
    Qt6::Gui Qt6::Qml Qt6::Quick Qt6::Test)
endif()
