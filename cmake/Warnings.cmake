# Warnings are errors in every target of the project.
add_library(qr_warnings INTERFACE)
target_compile_options(qr_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wformat=2 -Wimplicit-fallthrough -Werror)
# QR_SANITIZE: AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer; the first finding ends the program.
# `make test-sanitize` builds the suite so and runs it.
if(QR_SANITIZE)
    target_compile_options(qr_warnings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(qr_warnings INTERFACE -fsanitize=address,undefined)
    # GCC's flow analysis sees the sanitizers' checks and reports variables
    # that are set as maybe uninitialized (in std::regex, for one).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(qr_warnings INTERFACE -Wno-maybe-uninitialized)
    endif()
endif()
