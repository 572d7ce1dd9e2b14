# The fuzz target of the scaling primitive settings and the program that writes its seeds from
# the scaler tree target's seeds. Included from fuzz/CMakeLists.txt.
#   scalingPrimitiveSettingsFuzz reads fuzz/seeds/scalingPrimitiveSettings/; regenerate them with:
#   scalingPrimitiveSettingsSeeds fuzz/seeds/scalerTree fuzz/seeds/scalingPrimitiveSettings

get_filename_component(_tarnRoot ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

target_compile_options(tarn PRIVATE -fsanitize=fuzzer-no-link)

add_executable(scalingPrimitiveSettingsFuzz ${CMAKE_CURRENT_LIST_DIR}/scalingPrimitiveSettingsFuzz.cpp)
target_include_directories(scalingPrimitiveSettingsFuzz PRIVATE ${_tarnRoot}/source/tarn)
target_link_libraries(scalingPrimitiveSettingsFuzz PRIVATE tarn)
target_compile_options(scalingPrimitiveSettingsFuzz PRIVATE -fsanitize=fuzzer)
target_link_options(scalingPrimitiveSettingsFuzz PRIVATE -fsanitize=fuzzer)
tarn_set_warnings(scalingPrimitiveSettingsFuzz)

add_executable(scalingPrimitiveSettingsSeeds ${CMAKE_CURRENT_LIST_DIR}/scalingPrimitiveSettingsSeeds.cpp)
target_include_directories(scalingPrimitiveSettingsSeeds PRIVATE ${_tarnRoot}/source/tarn)
target_link_libraries(scalingPrimitiveSettingsSeeds PRIVATE tarn)
tarn_set_warnings(scalingPrimitiveSettingsSeeds)
