// zolvane-verify: checks the images that zolvane-images writes, and shows
// the text screen they hold. It only reads: no file is created, changed or
// removed. Everything goes to standard output, but a usage error.
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#endif

#include "checks/check_directory.hpp"
#include "checks/held_file.hpp"
#include "checks/path_name.hpp"
#include "io/process_guard.hpp"
#include "io/stream_files.hpp"
#include "verify/command_line.hpp"
#include "verify/json_report.hpp"
#include "verify/screen_command.hpp"
#include "verify/words_report.hpp"
#include "words/json_writer.hpp"

namespace {

using namespace zolvane;

constexpr const char* kHelp =
    "Checks the images that zolvane-images writes (zolvane2.p6, zolvane.dsk,\n"
    "zolvane.d88) in DIR, by default the current directory: each against its\n"
    "format, against each other, and, where zolvane.bin, patch.bin and\n"
    "loader.bin are there too, against the images they make. It only reads.\n"
    "\n"
    "  --json        the findings as one JSON object\n"
    "  --screen      show the text screen held in FILE (an image, or\n"
    "                zolvane.bin with patch.bin beside it; by default\n"
    "                zolvane2.p6), its characters in UTF-8\n"
    "  --codes       with --screen: the character codes, in hexadecimal\n"
    "  --attributes  with --screen: the attributes, in hexadecimal\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "Exit status: 0 every check passed (warnings allowed), 1 a check failed,\n"
    "2 it could not do its work.\n";

#if defined(_WIN32)
// Writes UTF-8 `text` to `console` as UTF-16, the console's own characters:
// its bytes would show as characters of the console's code page (932 on a
// Japanese system, 437 or 850 elsewhere), not as the katakana and the yen
// sign they are. False if it does not all reach the console.
bool put_on_console(HANDLE console, const std::string& text) {
    if (text.empty()) return true;
    if (text.size() > INT_MAX) return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length) != length) {
        return false;
    }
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
#endif

// Writes `text` to `stream`; false if it does not reach it. Written to a
// file or a pipe, the bytes are the same on every system.
bool put(std::FILE* stream, const std::string& text) {
#if defined(_WIN32)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) != 0) return put_on_console(handle, text);
#endif
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written;
}

// Nothing reaches a standard stream that is one of the files looked at, or
// may be one: the refusal is said on the other stream where that one is
// safe.
int finish(const std::string& text, int status) {
    if (const std::optional<StreamRefusal> refusal = stream_refusal(watched_streams())) {
        say_refusal(*refusal, "zolvane-verify: ");
        return kStatusTrouble;
    }
    if (put(stdout, text)) return status;
    put(stderr, "zolvane-verify: cannot write to standard output\n");
    return kStatusTrouble;
}

}  // namespace

int main(int argc, char** argv) {
    guard_process();
    watch_standard_streams_while_checking();
#if defined(_WIN32)
    // The same bytes as on every other system: UTF-8 and "\n", untranslated.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                            static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    const Command command = parse_command_line(args);
    if (!command.error.empty()) {
        // The error may hold an argument as given: on one line, in UTF-8.
        put(stderr, "zolvane-verify: " + shown_name(command.error) + "\n" + kUsage);
        return kStatusTrouble;
    }
    switch (command.mode) {
        case Mode::help:
            return finish(std::string(kUsage) + "\n" + kHelp, kStatusPassed);
        case Mode::version:
            return finish("zolvane-verify " ZOLVANE_VERSION "\n", kStatusPassed);
        case Mode::screen: {
            const ScreenShown shown = show_screen(command.operand, command.view);
            return finish(shown.text, shown.status);
        }
        case Mode::check:
            break;
    }
    const std::string dir = command.operand.empty() ? "." : command.operand;
    const Report report = check_directory(path_of(dir), dir);
    return finish(command.json ? json_report(report) : words_report(report), exit_status(report));
}
