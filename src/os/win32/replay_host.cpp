// win32/replay_host.cpp: replay_host.h on Windows.
#include "os/replay_host.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

namespace replay::host {

// A stream without a handle (a program started with none) has a negative descriptor. The others
// carry bytes as on every other system: no CR added to the trace, none taken from the script.
Streams claim_standard_streams() {
    for (std::FILE *stream : {stdin, stdout, stderr})
        if (_fileno(stream) >= 0)
            _setmode(_fileno(stream), _O_BINARY);
    return Streams{_fileno(stdin) >= 0, _fileno(stdout) >= 0};
}

} // namespace replay::host
