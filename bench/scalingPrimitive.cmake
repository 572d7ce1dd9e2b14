# The scaling primitive's scaled reads against calling the buffered transfer controller directly.
tarn_add_benchmark(NAME bench_scaling_primitive
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/scalingPrimitiveBenchmarks.cpp
                   LIBRARIES tarn tarn_sim)
