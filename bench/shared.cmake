# The typed buffer primitives against the same reader and writer used directly and a plain ring
# of f64, and the pipe and wake-up across processes against a plain shared ring and a bare futex.
tarn_add_benchmark(NAME bench_shared SOURCES ${CMAKE_CURRENT_LIST_DIR}/sharedBenchmarks.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/tPinnedThread.h LIBRARIES tarn tarn_platform)
