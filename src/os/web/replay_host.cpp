// web/replay_host.cpp: replay_host.h for the web build's replay tool under node. The arguments are node's
// after the script's path. node itself puts a closed standard descriptor on the null device before
// any script runs, so the streams are always there.
#include <emscripten.h>

#include "os/replay_host.h"

namespace replay::host {

std::vector<std::string> arguments() {
    std::vector<std::string> args;
    const int count = EM_ASM_INT({ return process.argv.length - 2; });
    for (int i = 0; i < count; ++i) {
        const int size = EM_ASM_INT({ return lengthBytesUTF8(process.argv[$0 + 2]) + 1; }, i);
        std::string arg(static_cast<size_t>(size), '\0');
        EM_ASM({ stringToUTF8(process.argv[$0 + 2], $1, $2); }, i, arg.data(), size);
        arg.resize(static_cast<size_t>(size) - 1);
        args.push_back(arg);
    }
    return args;
}

Streams claim_standard_streams() { return Streams{}; }

} // namespace replay::host
