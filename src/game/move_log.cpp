// move_log.cpp: the move log stream and its two line kinds.
#include "game/move_log.h"

#include <cstdio>
#include <cstring>

#include "bgi/graphics.h"
#include "os/log_file.h"

LogStream fout(kMoveLogFile);

void LogStream::open() {
    if (opened_)
        return;
    opened_ = true;
    std::string reason;
    file_ = log_file::open(path_, reason);
    if (file_ == nullptr)
        fail(reason);
}

LogStream::~LogStream() {
    if (file_ != nullptr)
        log_file::close(file_);
}

void LogStream::write_line(const char *text) {
    if (file_ == nullptr)
        return;
    char line[64];
    std::snprintf(line, sizeof line, "%s%s", text, log_file::kLineEnd);
    std::string reason;
    if (!log_file::write(file_, line, std::strlen(line), reason)) {
        fail(reason);
        log_file::close(file_);
        file_ = nullptr;
    }
}

// Said once: after a failure the log stays closed.
void LogStream::fail(const std::string &reason) {
    std::fprintf(stderr, "%s: cannot write the move log %s: %s\n", program_name(), path_, reason.c_str());
}

// Each line is written at once, so a killed process or a closed window loses none.
void Scrie_Mutare(int i, int j) {
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", i, j);
    fout.write_line(text);
}

void Scrie_Total(int k) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", k);
    fout.write_line(text);
}
