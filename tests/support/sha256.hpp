// SHA-256 of a byte string, as the hexadecimal text that sha256sum prints.
#pragma once

#include <string>

#include "support/files.hpp"

namespace zolvane::test {

std::string sha256_hex(const Bytes& bytes);

}  // namespace zolvane::test
