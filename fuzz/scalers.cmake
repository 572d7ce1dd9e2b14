# The fuzz target of stored scaler trees and the program that writes its seeds. Included from
# fuzz/CMakeLists.txt.
#   scalerTreeFuzz reads fuzz/seeds/scalerTree/; regenerate them with:
#   scalerTreeSeeds fuzz/seeds/scalerTree

get_filename_component(_tarnRoot ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# Coverage feedback must reach the scalers' stored forms and loops.
target_compile_options(tarn PRIVATE -fsanitize=fuzzer-no-link)

add_executable(scalerTreeFuzz ${CMAKE_CURRENT_LIST_DIR}/scalerTreeFuzz.cpp)
target_include_directories(scalerTreeFuzz PRIVATE ${_tarnRoot}/source/tarn)
target_link_libraries(scalerTreeFuzz PRIVATE tarn)
target_compile_options(scalerTreeFuzz PRIVATE -fsanitize=fuzzer)
target_link_options(scalerTreeFuzz PRIVATE -fsanitize=fuzzer)
tarn_set_warnings(scalerTreeFuzz)

add_executable(scalerTreeSeeds ${CMAKE_CURRENT_LIST_DIR}/scalerTreeSeeds.cpp)
target_include_directories(scalerTreeSeeds PRIVATE ${_tarnRoot}/source/tarn)
target_link_libraries(scalerTreeSeeds PRIVATE tarn)
tarn_set_warnings(scalerTreeSeeds)
