# Reducing a large DNS log batch into an activity list model, beside a plain copy of the batch.
add_executable(activity_bench ${CMAKE_CURRENT_LIST_DIR}/activity_bench.cpp)
target_link_libraries(activity_bench PRIVATE norvanta_app_lib norvanta_warnings benchmark::benchmark)
