// system_text.h: text between the program and the Windows calls: UTF-8 names as the wide
// characters of the system's file calls, and a Windows error code in words. Used by the Windows
// log file and snapshot files (log_file.cpp, snapshot_file.cpp).
#pragma once

#include <string>

namespace win32 {

// path, UTF-8, as UTF-16; false if it is not valid UTF-8.
bool widen(const std::string &path, std::wstring &out);

// The words for a Windows error code: the C library's text for the matching errno where there is
// one, so that a fault reads the same as on the other builds; else the system's own message.
std::string system_reason(unsigned long code);

} // namespace win32
