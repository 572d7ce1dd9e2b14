# The input stream's read path on a free-running simulated device against a plain ring buffer
# that moves the same records between the same two threads; the CPU of a reader keeping up with a
# paced device, and of one blocked on an idle device, against futex baselines.
tarn_add_benchmark(NAME bench_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/streamBenchmarks.cpp
                   LIBRARIES tarn tarn_sim)
