# The circular buffer engine against a plain ring, a library queue, memcpy and std::atomic::wait.
tarn_add_benchmark(NAME bench_ring SOURCES ${CMAKE_CURRENT_LIST_DIR}/ringBenchmarks.cpp
                   LIBRARIES tarn_platform)
