// folixdb: the command-line companion of FOLIX.
int main(int argc, char** argv) { return 0; }
