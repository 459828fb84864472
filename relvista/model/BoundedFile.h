#pragma once
// The one way the curve tool reads a file it is given (window, list, menu,
// palette, data, imposed values, sound): only a regular file is opened, so a
// pipe cannot block the program and a device such as /dev/zero cannot fill
// its memory, and nothing past a stated size is read. Its refusals are in
// French and name the file.
#include <cstdio>
#include <string>

namespace relvista {

// Reads the whole file into `bytes` when it is a regular file of at most
// `maxBytes` bytes (symbolic links followed); otherwise false with `error` set
// and `bytes` emptied.
bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error);

// Opens a regular file of at most `maxBytes` bytes for reading; null with
// `error` set otherwise. The caller closes it.
std::FILE* OpenBoundedFile(const std::string& path, std::size_t maxBytes, std::string& error);

// "1 Mo", "64 Mo", "512 ko": a size limit as the messages state it.
std::string SizeText(std::size_t bytes);

} // namespace relvista
