// move_log_stream_test.cpp: the move log's stream in process: a file that cannot be written costs
// one line on standard error, once, and later writes do nothing; a FIFO without a reader is not
// waited for; the file is untouched until the stream is opened, and emptied once; two streams on
// one file append, so neither overwrites the other's lines.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/move_log.h"

namespace {

class MoveLogStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hanoi-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const char *name) const { return dir_ + "/" + name; }
    static std::string contents(const std::string &file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::string dir_;
};

TEST_F(MoveLogStreamTest, AFailedWriteIsSaidOnceAndLaterWritesDoNothing) {
    testing::internal::CaptureStderr();
    LogStream log("/dev/full");
    log.open();
    EXPECT_TRUE(log.is_open());
    log.write_line("1 3");
    log.write_line("1 2");
    EXPECT_FALSE(log.is_open());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "hanoi: cannot write the move log /dev/full: No space left on device\n");
}

TEST_F(MoveLogStreamTest, AFileThatCannotBeOpenedIsSaidOnce) {
    struct Case {
        const char *name;
        void (*prepare)(const std::string &file);
        const char *reason;
    };
    const Case cases[] = {
        {"fifo without reader", [](const std::string &f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
         "No such device or address"},
        {"directory", [](const std::string &f) { ASSERT_EQ(mkdir(f.c_str(), 0755), 0); }, "Is a directory"},
        {"missing directory", [](const std::string &f) { ASSERT_EQ(symlink("gone/x", f.c_str()), 0); },
         "No such file or directory"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("log") + std::to_string(n++);
        c.prepare(file);
        testing::internal::CaptureStderr();
        LogStream log(file.c_str());
        log.open();
        log.write_line("1 3");
        EXPECT_FALSE(log.is_open());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "hanoi: cannot write the move log " + file + ": " + c.reason + "\n");
    }
}

TEST_F(MoveLogStreamTest, TwoStreamsOnOneFileOverwriteNoLine) {
    const std::string file = path("test.out");
    std::ofstream(file) << "old line\n";
    LogStream first(file.c_str());
    first.write_line("0");
    EXPECT_EQ(contents(file), "old line\n") << "the log was touched before it was opened";
    first.open();
    EXPECT_EQ(contents(file), "") << "the log starts empty";
    first.write_line("1 3");
    first.write_line("3 1");
    first.open();
    EXPECT_EQ(contents(file), "1 3\n3 1\n") << "a second open emptied the log";
    LogStream second(file.c_str()); // a second game starts: the log is emptied again
    second.open();
    second.write_line("1 2");
    first.write_line("1 3");
    second.write_line("2 1");
    EXPECT_EQ(contents(file), "1 2\n1 3\n2 1\n");
}

} // namespace
