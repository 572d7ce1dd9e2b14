# The CRC-32C of stored files' trailers by table and by instruction, and reading a stored stream
# from memory against reading it from a file through the reader's window.
tarn_add_benchmark(NAME bench_objectStream
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/objectStreamBenchmarks.cpp
                   LIBRARIES tarn_platform)
