# Kernel-mode streams read through the stream proxies and the generic transfer controller, against
# user-mode streams read in the client's task.
tarn_add_benchmark(NAME bench_kernel SOURCES ${CMAKE_CURRENT_LIST_DIR}/kernelBenchmarks.cpp
                   LIBRARIES tarn tarn_sim)
