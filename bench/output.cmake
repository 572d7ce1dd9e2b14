# The output stream's write path on simulated and hand-moved consumers against a plain ring, memcpy,
# std::atomic::wait and a futex ring that moves the same records.
tarn_add_benchmark(NAME bench_output SOURCES ${CMAKE_CURRENT_LIST_DIR}/outputBenchmarks.cpp
                   LIBRARIES tarn tarn_sim)
