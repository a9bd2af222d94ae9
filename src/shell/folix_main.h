// The program: start-up, the main loop and the way out.
#ifndef FOLIX_SHELL_FOLIX_MAIN_H_
#define FOLIX_SHELL_FOLIX_MAIN_H_

namespace folix {

// Runs the whole program on the installed platform: brings the modules up in
// their order, takes the optional command-line argument ("D" for the default
// database, or a database name), then runs the opening screen and the main
// menu until the program ends. Ends only through Shutdown (ExitProgram); the
// return value is never reached in practice and is 0.
int FolixMain(int argc, char** argv);

}  // namespace folix

#endif  // FOLIX_SHELL_FOLIX_MAIN_H_
