# qr_add_library(NAME SOURCES ... DEPS ...): one static library of the
# project, built with the project's warnings, includes rooted at the tree.
function(qr_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE qr_warnings ${ARG_PRIVATE_DEPS})
endfunction()
