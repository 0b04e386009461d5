// web/replay_host.cpp: replay_host.h for the web build's replay tool under node. node itself puts a
// closed standard descriptor on the null device before any script runs, so the streams are always
// there.
#include "os/replay_host.h"

namespace replay::host {

Streams claim_standard_streams() { return Streams{}; }

} // namespace replay::host
