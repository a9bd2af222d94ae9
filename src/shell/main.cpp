// FOLIX: the client database. Starts the program on the terminal.
int main(int argc, char** argv) { return 0; }
