#pragma once
// The program's few options. Its settings live in main.cfg; the command line only asks who it is.

#include <ostream>

namespace platform {

// --help and --version print to out; anything else prints the help to err. Returns the exit code the
// program should end with, or -1 when it should start (no arguments).
int HandleCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
// The same on standard output and standard error.
int HandleCommandLine(int argc, const char* const* argv);
// The project's version, as --version prints it after the program's name.
const char* Version();

}  // namespace platform
