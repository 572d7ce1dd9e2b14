# The fuzz target of the buffer description a dispatcher reads and the program that writes its
# seeds. Included from fuzz/CMakeLists.txt.
#   bufferDescriptionFuzz reads fuzz/seeds/bufferDescription/; regenerate them with:
#   bufferDescriptionSeeds fuzz/seeds/bufferDescription

get_filename_component(_tarnRoot ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

add_executable(bufferDescriptionFuzz ${CMAKE_CURRENT_LIST_DIR}/bufferDescriptionFuzz.cpp)
target_include_directories(bufferDescriptionFuzz PRIVATE ${_tarnRoot}/include)
target_link_libraries(bufferDescriptionFuzz PRIVATE tarn_platform)
target_compile_options(bufferDescriptionFuzz PRIVATE -fsanitize=fuzzer)
target_link_options(bufferDescriptionFuzz PRIVATE -fsanitize=fuzzer)
tarn_set_warnings(bufferDescriptionFuzz)

add_executable(bufferDescriptionSeeds ${CMAKE_CURRENT_LIST_DIR}/bufferDescriptionSeeds.cpp)
target_include_directories(bufferDescriptionSeeds PRIVATE ${_tarnRoot}/include)
target_link_libraries(bufferDescriptionSeeds PRIVATE tarn_platform)
tarn_set_warnings(bufferDescriptionSeeds)
