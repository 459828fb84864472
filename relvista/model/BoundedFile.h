#pragma once
// The one way the curve tool reads a file it is given (window, list, menu,
// palette, data, imposed values, sound): only a regular file is opened, so a
// pipe cannot block the program and a device such as /dev/zero cannot fill
// its memory, and nothing past a stated size is read. Its refusals are in
// French and name the file.
#include <cstdio>
#include <string>
#include <string_view>

namespace relvista {

// Reads the whole file into `bytes` when it is a regular file of at most
// `maxBytes` bytes (symbolic links followed); otherwise false with `error` set
// and `bytes` emptied.
bool ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error);

// Opens a regular file of at most `maxBytes` bytes for reading; null with
// `error` set otherwise. The caller closes it.
std::FILE* OpenBoundedFile(const std::string& path, std::size_t maxBytes, std::string& error);

// Hands each line of `bytes` to `line` (a string_view into `bytes`), without
// its "\n" or "\r\n"; a last line without an end counts, an empty text has
// none.
template <class F>
void ForEachLine(std::string_view bytes, F&& line) {
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find('\n', from);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::size_t stop = end;
    if (stop > from && bytes[stop - 1] == '\r') --stop;
    line(bytes.substr(from, stop - from));
    from = next;
  }
}

// "1 Mo", "64 Mo", "512 ko": a size limit as the messages state it.
std::string SizeText(std::size_t bytes);

} // namespace relvista
