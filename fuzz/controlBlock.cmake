# The fuzz target of control parameter blocks and of the buffer description a dispatcher reads
# from them. Included from fuzz/CMakeLists.txt.
#   controlBlockFuzz reads fuzz/seeds/controlBlock/ (hand-made scripts: see controlBlockFuzz.cpp)

get_filename_component(_tarnRoot ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

add_executable(controlBlockFuzz ${CMAKE_CURRENT_LIST_DIR}/controlBlockFuzz.cpp)
target_include_directories(controlBlockFuzz PRIVATE ${_tarnRoot}/include)
target_link_libraries(controlBlockFuzz PRIVATE tarn_platform)
target_compile_options(controlBlockFuzz PRIVATE -fsanitize=fuzzer)
target_link_options(controlBlockFuzz PRIVATE -fsanitize=fuzzer)
tarn_set_warnings(controlBlockFuzz)
