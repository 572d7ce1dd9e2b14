# Digital port copies against a plain memory copy, and table lookups.
tarn_add_benchmark(NAME bench_scaling_complete
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/scalingCompleteBenchmarks.cpp LIBRARIES tarn)
