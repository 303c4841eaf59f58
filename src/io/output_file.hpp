// A file opened for writing without cutting it, so that which file it is
// can be judged before anything in it is lost.
#pragma once

#include <cstdio>

namespace zolvane {

// The descriptor of `name` opened for writing, created if missing (0666
// less the umask), never cut; -1 if it cannot be opened. Its identity can
// be read from it (see inspect_descriptor()).
int open_uncut(const char* name);

// Cuts open descriptor `fd` to nothing; false if it cannot.
bool cut_to_nothing(int fd);

// Closes descriptor `fd`, which no stream holds.
void close_descriptor(int fd);

// A binary stream for writing on `fd`, which it then holds; nullptr if it
// cannot be made ("w" cuts nothing here).
std::FILE* write_stream_of(int fd);

}  // namespace zolvane
