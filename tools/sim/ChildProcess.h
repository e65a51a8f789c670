#pragma once
// A program started with an argument list (never through a shell), found on PATH, its standard output sent
// to /dev/null and its standard error shared with ours; optionally its standard input is a pipe we write.

#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();  // closes the pipe and waits for a program still running

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] with the arguments; false and the reason in *error when it could not be started
    // (not found on PATH, not executable).
    bool Start(const std::vector<std::string>& arguments, bool pipeInput, std::string* error);
    // Writes all of bytes into the program's standard input; false when it took no more (it ended).
    bool Write(const void* bytes, std::size_t count);
    // Closes the pipe and waits for the end: the exit status, or -1 when the program was killed by a signal.
    int Finish();

  private:
    pid_t pid = -1;
    int input = -1;
};
