/*
 * Starts a program with posix_spawnp, feeds its standard input through a pipe when asked, and
 * reaps it. Start sets up the child's three standard streams and keeps the write end and the
 * process id; Write pushes bytes down that pipe; Finish closes it and waits. The destructor calls
 * Finish too, so a caller that returns early leaves no zombie behind.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Closes a pair of pipe ends on every way out of Start.
struct Pipe {
    // -1 marks an end as not held here, so the destructor passes over it.
    int ends[2] = {-1, -1};
    ~Pipe() {
        for (int& end : ends) {
            if (end >= 0) {
                ::close(end);
            }
        }
    }
};

}  // namespace

ChildProcess::~ChildProcess() {
    Finish();
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, bool pipeInput, std::string* error) {
    Pipe pipe;
    if (pipeInput && ::pipe2(pipe.ends, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeInput) {
        // The duplicate on standard input lacks O_CLOEXEC, while both original ends close at exec.
        // The child therefore holds no write end of its own pipe, which would keep it from ever
        // seeing end of input.
        posix_spawn_file_actions_adddup2(&actions, pipe.ends[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts with the default handling of SIGPIPE, whatever ours is.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        pid = -1;
        *error = "cannot start " + arguments[0] + ": " + std::strerror(result);
        return false;
    }
    if (pipeInput) {
        input = pipe.ends[1];
        // Ownership of the write end moves to input. The read end is still closed on return, so
        // that writing fails once the child is gone.
        pipe.ends[1] = -1;
    }
    return true;
}

bool ChildProcess::Write(const void* bytes, std::size_t count) {
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(input, at, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        at += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

int ChildProcess::Finish() {
    // Closing comes before waiting: a child that reads to the end of its input would otherwise
    // never exit.
    if (input >= 0) {
        ::close(input);
        input = -1;
    }
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Forgetting the id lets Finish be called again, as the destructor does; the second call
    // returns -1.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
