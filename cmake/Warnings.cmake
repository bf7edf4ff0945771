# Warnings are errors in every target of the project.
add_library(qr_warnings INTERFACE)
target_compile_options(qr_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wformat=2 -Wimplicit-fallthrough -Werror)
if(QR_SANITIZE)
    target_compile_options(qr_warnings INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
    target_link_options(qr_warnings INTERFACE -fsanitize=address,undefined)
endif()
