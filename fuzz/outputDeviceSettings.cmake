# The fuzz target of the simulated output device's settings and the program that writes its
# seeds. Included from fuzz/CMakeLists.txt.
#   outputDeviceSettingsFuzz reads fuzz/seeds/outputDeviceSettings/; regenerate them with:
#   outputDeviceSettingsSeeds fuzz/seeds/outputDeviceSettings

target_compile_options(tarn_sim PRIVATE -fsanitize=fuzzer-no-link)

add_executable(outputDeviceSettingsFuzz ${CMAKE_CURRENT_LIST_DIR}/outputDeviceSettingsFuzz.cpp)
target_link_libraries(outputDeviceSettingsFuzz PRIVATE tarn tarn_sim)
target_compile_options(outputDeviceSettingsFuzz PRIVATE -fsanitize=fuzzer)
target_link_options(outputDeviceSettingsFuzz PRIVATE -fsanitize=fuzzer)
tarn_set_warnings(outputDeviceSettingsFuzz)

add_executable(outputDeviceSettingsSeeds ${CMAKE_CURRENT_LIST_DIR}/outputDeviceSettingsSeeds.cpp)
target_link_libraries(outputDeviceSettingsSeeds PRIVATE tarn tarn_sim)
tarn_set_warnings(outputDeviceSettingsSeeds)
