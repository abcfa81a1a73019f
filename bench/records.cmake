# Reading service records beside a discarding SAX pass and a document parse of the same text.
add_executable(records_bench ${CMAKE_CURRENT_LIST_DIR}/records_bench.cpp)
target_link_libraries(records_bench PRIVATE norvanta_records norvanta_warnings benchmark::benchmark
                      nlohmann_json::nlohmann_json)
