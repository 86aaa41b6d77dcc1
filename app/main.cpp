// Vorlux, the desktop program.
#include "workbench/qt/application.h"

int main(int argc, char** argv) { return vorlux::gui::RunVorlux(argc, argv); }
