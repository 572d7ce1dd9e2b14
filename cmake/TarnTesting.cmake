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
    gtest_discover_tests(${ARG_NAME}
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
        DISCOVERY_TIMEOUT 60)
endfunction()
