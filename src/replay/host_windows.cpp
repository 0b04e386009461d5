// host_windows.cpp: host.h on Windows, where the C runtime holds the arguments before main.
#include "replay/host.h"

#include <io.h>
#include <stdlib.h>

namespace replay::host {

std::vector<std::string> arguments() {
    std::vector<std::string> args;
    for (int i = 1; i < __argc && __argv != nullptr; ++i)
        args.emplace_back(__argv[i]);
    return args;
}

Streams claim_standard_streams() { return Streams{_get_osfhandle(0) != -1, _get_osfhandle(1) != -1}; }

} // namespace replay::host
