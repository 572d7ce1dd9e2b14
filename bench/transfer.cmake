# The transfer controllers' scaled reads and writes through the client's interleaved strategies
# against reading raw then converting (and converting then writing raw), the plain conversion
# loop over bytes already in memory, and the generic controller against its streams called one
# by one.
tarn_add_benchmark(NAME bench_transfer SOURCES ${CMAKE_CURRENT_LIST_DIR}/transferBenchmarks.cpp
                   LIBRARIES tarn tarn_sim)
