/*
 * Puts text out by one of two routes: on Windows put_text() first checks whether the stream is a
 * console and, if so, converts the text and hands it to the console directly, past the stream's
 * buffer; otherwise the bytes go through the stream.
 */
#include "io/console.hpp"

namespace zolvane {

namespace {

// Into a file or a pipe: the bytes as they are.
bool put_bytes(std::FILE* stream, const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // The flush stands first in the && so that it runs even after a short write.
    return std::fflush(stream) == 0 && written;
}

}  // namespace

}  // namespace zolvane

#if defined(_WIN32)

#include <io.h>
#include <windows.h>

#include <climits>

namespace zolvane {

namespace {

bool put_on_console(HANDLE console, const std::string& text) {
    // Empty text must return here: the conversion below gives 0 for a zero length, which counts as
    // failure.
    if (text.empty()) return true;
    if (text.size() > INT_MAX) return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length) != length) {
        return false;
    }
    // One call may take only part of the text, so the rest is offered again; a call that takes
    // nothing fails, or the loop would never end.
    for (std::size_t at = 0; at < wide.size();) {
        DWORD written = 0;
        if (WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written,
                          nullptr) == 0 ||
            written == 0) {
            return false;
        }
        at += written;
    }
    return true;
}

// The console `stream` is, if it is one.
HANDLE console_of(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

}  // namespace

bool put_text(std::FILE* stream, const std::string& text) {
    if (const HANDLE console = console_of(stream)) return put_on_console(console, text);
    return put_bytes(stream, text);
}

}  // namespace zolvane

#else

namespace zolvane {

bool put_text(std::FILE* stream, const std::string& text) {
    return put_bytes(stream, text);
}

}  // namespace zolvane

#endif
