#pragma once
// One environment variable set to a value for as long as the object lives, then given back as it was (or
// removed again). Only for the start of the program, while a single thread runs: the environment is shared by
// every thread, and a thread reading it while it changes could read a torn value.

#include <optional>
#include <string>

namespace platform {

class EnvironmentOverride {
  public:
    EnvironmentOverride(const char* name, const char* value);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

  private:
    std::string name_;
    std::optional<std::string> before_;
};

}  // namespace platform
