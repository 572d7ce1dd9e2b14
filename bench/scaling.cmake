# Scalers against plain and hand-vectorised loops doing the same conversions.
tarn_add_benchmark(NAME bench_scaling SOURCES ${CMAKE_CURRENT_LIST_DIR}/scalingBenchmarks.cpp
                   LIBRARIES tarn)
