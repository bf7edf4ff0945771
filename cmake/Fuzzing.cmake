# qr_add_fuzzer(NAME SOURCES ... LIBS ... CORPUS dir)
# The source defines LLVMFuzzerTestOneInput. With QR_FUZZ (clang) it becomes
# a libFuzzer binary; in every build it is also linked with a small main that
# replays each file of the corpus, run as an ordinary test, so the corpus
# keeps passing once found.
function(qr_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(QR_FUZZ)
        add_executable(${name} ${ARG_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} qr_warnings)
        add_dependencies(fuzzers ${name})
    endif()
    add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} qr_warnings)
    add_test(NAME ${name}_corpus COMMAND ${name}_replay ${ARG_CORPUS})
endfunction()
