# The bulk copy against memcpy, and the circular buffer engine against a plain ring, a library
# queue and std::atomic::wait; a publication with nobody waiting.
tarn_add_benchmark(NAME bench_ring SOURCES ${CMAKE_CURRENT_LIST_DIR}/ringBenchmarks.cpp
                   LIBRARIES tarn_platform)
