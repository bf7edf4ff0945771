# Tests of the chart controls of host/quan, included by this folder's
# CMakeLists.txt (or, while it has none, by tests/host/graph). Without the
# qr_host_quan library the chart sources are built into a library of their own.
if(TARGET qr_host_quan)
    set(QR_QUAN_CHART_TEST_LIBS qr_host_quan)
else()
    include(${PROJECT_SOURCE_DIR}/host/quan/ChartSources.cmake)
    list(TRANSFORM QR_QUAN_CHART_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/host/quan/)
    qr_add_library(qr_quan_charts_only SOURCES ${QR_QUAN_CHART_SOURCES}
        DEPS qr_host_graph qr_host_dataset)
    set(QR_QUAN_CHART_TEST_LIBS qr_quan_charts_only)
endif()
qr_add_test(test_host_quan_charts
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CalibrationChartTest.cpp
    LIBS ${QR_QUAN_CHART_TEST_LIBS} qr_host_dataset qr_host_numerics)
