# Chart controls of the quantitation controls library, included by
# host/quan/CMakeLists.txt (paths relative to host/quan).
set(QR_QUAN_CHART_SOURCES CQuanCalibrationCtrl.cpp)
set(QR_QUAN_CHART_DEPS qr_host_graph qr_host_dataset)
