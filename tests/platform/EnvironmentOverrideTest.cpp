// An environment variable set for a while is given back as the program had it, or removed again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/EnvironmentOverride.h"

namespace {

// getenv gives null for an absent variable and an empty string for an empty one; the optional
// keeps the two apart. The text is copied because a later setenv may invalidate the pointer.
std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

TEST(EnvironmentOverride, HoldsTheValueForItsLifeThenGivesBackWhatWasThere) {
    const char* name = "KAVROK_TEST_OVERRIDE";
    const struct {
        std::optional<std::string> before;
    } cases[] = {{std::nullopt}, {std::string("en_GB.UTF-8")}, {std::string()}};
    for (const auto& c : cases) {
        if (c.before) {
            ::setenv(name, c.before->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
        {
            // The inner block ends the override's life before the next check reads the variable
            // again.
            const platform::EnvironmentOverride keysOnly(name, "C");
            EXPECT_EQ(Get(name), std::optional<std::string>("C"));
        }
        EXPECT_EQ(Get(name), c.before) << "an empty value stays set, an absent one stays absent";
    }
    ::unsetenv(name);
}
