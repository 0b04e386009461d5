// trace.h: the call trace. With a sink set, every operation hands it one line (time stamp, name,
// arguments or result); without one, the default, no line is ever formatted.
#pragma once

namespace bgi {

using TraceSink = void (*)(const char *line);

void set_trace_sink(TraceSink sink);

} // namespace bgi
