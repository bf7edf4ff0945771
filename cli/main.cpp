/*
 * Hands the command line to qr::cli::Main and returns its result.
 */
#include "cli/Commands.h"

int main(int argc, char** argv) {
    return qr::cli::Main(argc, argv);
}
