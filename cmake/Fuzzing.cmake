# qr_add_fuzzer(NAME SOURCES ... LIBS ... CORPUS dir DICT file)
# The source defines LLVMFuzzerTestOneInput. With QR_FUZZ (clang) it becomes
# a libFuzzer binary; in every build it is also linked with a small main that
# replays each file of the corpus, run as an ordinary test, so the corpus
# keeps passing once found. DICT is the target's libFuzzer dictionary.
#
# With QR_FUZZ every target of the tree is compiled with coverage and the
# sanitizers (fuzzer-no-link), so libFuzzer sees the edges of the libraries
# under test and not only those of the harness; only the harness links the
# fuzzer's main. Undefined behaviour stops the run, so it counts as a finding
# (fuzz/sanitizer-ignorelist.txt names the one known case in a system header).
# Each target is a line of fuzz-targets.txt in the build tree (name, binary,
# seed corpus, dictionary; tab-separated) for fuzz/fuzz-run.
if(QR_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "QR_FUZZ needs clang (make fuzz sets it)")
    endif()
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer,address,undefined)
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
    check_cxx_source_compiles([[
        #include <cstddef>
        #include <cstdint>
        extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
    ]] QR_HAVE_LIBFUZZER)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(NOT QR_HAVE_LIBFUZZER)
        message(FATAL_ERROR "clang cannot link a libFuzzer binary: install libclang-rt-14-dev (make deps)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
        -fno-sanitize-recover=undefined
        -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/sanitizer-ignorelist.txt)
    add_link_options(-fsanitize=address,undefined)
    set(QR_FUZZ_TARGETS ${PROJECT_BINARY_DIR}/fuzz-targets.txt)
    file(WRITE ${QR_FUZZ_TARGETS} "")
endif()

function(qr_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS;DICT" "SOURCES;LIBS" ${ARGN})
    if(QR_FUZZ)
        add_executable(${name} ${ARG_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} qr_warnings)
        add_dependencies(fuzzers ${name})
        file(APPEND ${QR_FUZZ_TARGETS}
            "${name}\t${CMAKE_CURRENT_BINARY_DIR}/${name}\t${ARG_CORPUS}\t${ARG_DICT}\n")
    endif()
    add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS} qr_warnings)
    add_test(NAME ${name}_corpus COMMAND ${name}_replay ${ARG_CORPUS})
endfunction()
