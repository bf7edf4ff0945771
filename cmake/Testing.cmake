# qr_add_test(NAME SOURCES ... LIBS ...): one GoogleTest executable whose
# cases CTest discovers one by one. Tests run with a private configuration
# folder, a pinned clock and UTC, so they never touch the user's settings.
find_package(GTest REQUIRED)
include(GoogleTest)

function(qr_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} qr_test_support GTest::gtest GTest::gmock qr_warnings)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "TZ=UTC;SOURCE_DATE_EPOCH=1766412000;QR_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60)
endfunction()
