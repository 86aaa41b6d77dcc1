#include "cli/cli.h"

int main(int argc, char** argv) { return vorlux::cli::Main(argc, argv); }
