// ProgramMain: the krellmark program's whole run, from its command line to its exit status.
#pragma once

class ApplicationBootUpInterface;

// Runs the program with the process's arguments (argv[0] the program) and gives its exit
// status. With `bootUp`, that interface answers the engine's boot-up questions and makes the
// application; without, the game's own does. The interface must outlive the run.
int runKrellmarkProgram(int argc, char** argv, ApplicationBootUpInterface* bootUp);
