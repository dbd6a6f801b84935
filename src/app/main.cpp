#include "app/Program.h"

int main(int argc, char** argv) { return discmenu::RunProgram(argc, argv); }
