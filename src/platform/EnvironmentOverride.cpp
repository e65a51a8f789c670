/*
 * Sets an environment variable for the lifetime of an object, then restores its earlier value or
 * removes it.
 */
#include "platform/EnvironmentOverride.h"

#include <cstdlib>

namespace platform {

EnvironmentOverride::EnvironmentOverride(const char* name, const char* value) : name_(name) {
    // Saved before setenv, which may invalidate the pointer from getenv.
    if (const char* current = std::getenv(name)) {
        before_ = current;
    }
    ::setenv(name, value, 1);
}

EnvironmentOverride::~EnvironmentOverride() {
    if (before_) {
        ::setenv(name_.c_str(), before_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace platform
