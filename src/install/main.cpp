// install: the FOLIX installer.
int main(int argc, char** argv) { return 0; }
