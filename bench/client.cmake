# The HTTPS client against the scripted test service and the stand-in: the concurrent multi-device
# log fetch beside a single request, connection reuse and the cost of one request over many in a
# row, and sign-ins to the stand-in at once beside one alone.
if(NOT TARGET norvanta_test_support)
  # Release builds leave the tests out; the test service comes with them, so add it here.
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/bench/support)
endif()
add_executable(client_bench ${CMAKE_CURRENT_LIST_DIR}/client_bench.cpp)
target_link_libraries(client_bench PRIVATE norvanta_client norvanta_test_support norvanta_stand_in norvanta_warnings benchmark::benchmark)
target_link_libraries(client_bench PRIVATE norvanta_test_doubles)
