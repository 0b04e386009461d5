// The system's words for each error number, as the programs' messages give them: every number the
// C library knows, and one it does not, worded as this machine's C library words it (the web
// build's tool takes its words from the same table).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "os/system_messages.h"

namespace {

TEST(SystemMessages, AreTheCLibrarysWordsForEveryErrorNumber) {
    for (int error = 0; error <= 200; ++error) {
        const std::string expected = std::strerror(error);
        EXPECT_EQ(system_message(error), expected) << "error number " << error;
    }
}

} // namespace
