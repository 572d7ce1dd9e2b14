# One test executable per subsystem, labelled with the subsystem's name.
find_package(GTest REQUIRED)
include(GoogleTest)

# tarn_add_test_suite(NAME <name> LABEL <label> SOURCES <files...> [LIBRARIES <targets...>])
function(tarn_add_test_suite)
    cmake_parse_arguments(ARG "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE tarn_test_support ${ARG_LIBRARIES}
                          GTest::gtest GTest::gtest_main)
    tarn_set_warnings(${ARG_NAME})
    # Sanitizer options travel with the tests, so that a plain ctest run behaves like the presets:
    # impossible allocation sizes must come back as null for the out-of-memory paths to be tested.
    set(_environment "")
    if(TARN_SANITIZE STREQUAL "address;undefined")
        set(_environment ENVIRONMENT
            "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    elseif(TARN_SANITIZE STREQUAL "thread")
        set(_environment ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1")
    endif()
    gtest_discover_tests(${ARG_NAME}
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ${_environment}
        DISCOVERY_TIMEOUT 60)
endfunction()
