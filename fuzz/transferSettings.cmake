# The fuzz target of the transfer strategy settings and the program that writes its seeds.
# Included from fuzz/CMakeLists.txt.
#   transferSettingsFuzz reads fuzz/seeds/transferSettings/; regenerate them with:
#   transferSettingsSeeds fuzz/seeds/transferSettings

target_compile_options(tarn PRIVATE -fsanitize=fuzzer-no-link)

add_executable(transferSettingsFuzz ${CMAKE_CURRENT_LIST_DIR}/transferSettingsFuzz.cpp)
target_link_libraries(transferSettingsFuzz PRIVATE tarn)
target_include_directories(transferSettingsFuzz PRIVATE ${PROJECT_SOURCE_DIR}/source/tarn)
target_compile_options(transferSettingsFuzz PRIVATE -fsanitize=fuzzer)
target_link_options(transferSettingsFuzz PRIVATE -fsanitize=fuzzer)
tarn_set_warnings(transferSettingsFuzz)

add_executable(transferSettingsSeeds ${CMAKE_CURRENT_LIST_DIR}/transferSettingsSeeds.cpp)
target_link_libraries(transferSettingsSeeds PRIVATE tarn)
tarn_set_warnings(transferSettingsSeeds)
