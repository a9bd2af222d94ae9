// FOLIX: the client database. Starts the program on the terminal.
#include "platform/terminal_platform.h"
#include "shell/folix_main.h"

int main(int argc, char** argv) { return folix::RunOnTerminal(argc, argv, folix::FolixMain); }
