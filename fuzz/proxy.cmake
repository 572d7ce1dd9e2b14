# The fuzz targets of the stream proxies: the settings' stored form and the reply decoding.
# Included from fuzz/CMakeLists.txt.
#   proxySettingsFuzz reads fuzz/seeds/proxySettings/; regenerate them with:
#   proxySettingsSeeds fuzz/seeds/proxySettings
#   proxyReplyFuzz reads fuzz/seeds/proxyReply/ (hand-made: selector, length, call code,
#   request, status on entry, then the reply bytes).

target_compile_options(tarn PRIVATE -fsanitize=fuzzer-no-link)

foreach(_target proxySettingsFuzz proxyReplyFuzz)
    add_executable(${_target} ${CMAKE_CURRENT_LIST_DIR}/${_target}.cpp)
    target_link_libraries(${_target} PRIVATE tarn)
    target_include_directories(${_target} PRIVATE ${PROJECT_SOURCE_DIR}/source/tarn)
    target_compile_options(${_target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${_target} PRIVATE -fsanitize=fuzzer)
    tarn_set_warnings(${_target})
endforeach()

add_executable(proxySettingsSeeds ${CMAKE_CURRENT_LIST_DIR}/proxySettingsSeeds.cpp)
target_link_libraries(proxySettingsSeeds PRIVATE tarn)
tarn_set_warnings(proxySettingsSeeds)
