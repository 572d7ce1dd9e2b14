# The JSON task-file reader's fuzz target. Included from fuzz/CMakeLists.txt.
#   taskFileFuzz reads fuzz/seeds/taskFile/ (the shipped examples and some broken tasks) and the
#   dictionary fuzz/taskFile.dict.
target_compile_options(tarn_taskfile PRIVATE -fsanitize=fuzzer-no-link)

add_executable(taskFileFuzz ${CMAKE_CURRENT_LIST_DIR}/taskFileFuzz.cpp)
get_filename_component(_taskFileRoot ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
target_include_directories(taskFileFuzz PRIVATE ${_taskFileRoot}/source/tarn)
target_link_libraries(taskFileFuzz PRIVATE tarn tarn_sim tarn_taskfile)
target_compile_options(taskFileFuzz PRIVATE -fsanitize=fuzzer)
target_link_options(taskFileFuzz PRIVATE -fsanitize=fuzzer)
tarn_set_warnings(taskFileFuzz)
