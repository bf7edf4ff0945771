# qr_add_test(NAME SOURCES ... LIBS ...): one GoogleTest executable whose
# cases CTest discovers one by one. The shared test main (tests/support)
# gives each binary a private configuration folder, a pinned clock and UTC,
# however it is started.
find_package(GTest REQUIRED)
include(GoogleTest)

function(qr_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qr_test_support GTest::gtest GTest::gmock qr_warnings)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60)
endfunction()
