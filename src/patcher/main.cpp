// zolvane-patch: shows what a patch file changes, and makes the patch
// records that turn a changed image back into what zolvane-images writes.
#include <cstdio>
#include <cstring>
#include <string>

#include "io/process_guard.hpp"
#include "patch/output_streams.hpp"
#include "patcher/make_command.hpp"
#include "patcher/show_command.hpp"
#include "words/json_writer.hpp"

namespace {

using namespace zolvane;

constexpr int kUsageError = 2;

constexpr const char* kHelp =
    "Usage: zolvane-patch [show [--json] [FILE]]\n"
    "       zolvane-patch make [--fresh] [-o FILE] IMAGE\n"
    "\n"
    "show lists the records of the patch file FILE (by default patch.bin):\n"
    "what each changes, what changes nothing, what later records replace.\n"
    "  --json      the same as one JSON object\n"
    "\n"
    "make writes the patch records that make zolvane-images write IMAGE (a\n"
    "tape image, raw disk image or D88 image) again, from zolvane.bin,\n"
    "patch.bin and loader.bin in the current directory, to standard output:\n"
    "  zolvane-patch make edited.d88 >> patch.bin\n"
    "  -o FILE     the whole patch file, patch.bin and the new records, into\n"
    "              FILE, replaced only once it is complete\n"
    "  --fresh     without the present records: the patch that alone makes IMAGE\n"
    "Exit status of make: 0 the records make IMAGE, 1 differences no record\n"
    "can carry remain, 2 nothing could be made.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version\n";

// `why` may hold an argument as given: shown on one line in UTF-8, as names are.
int usage(const char* why) {
    // The string behind c_str() is a temporary that lives until fprintf returns, which is long
    // enough.
    std::fprintf(stderr, "zolvane-patch: %s\nTry 'zolvane-patch --help'.\n",
                 shown_name(why).c_str());
    return kUsageError;
}

int show_command(int argc, char** argv) {
    bool json = false;
    bool names_only = false;
    std::string file;
    bool have_file = false;
    // Starts at 2 because argv[1] is the command word itself.
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        if (!names_only && std::strcmp(arg, "--json") == 0) {
            json = true;
        } else if (!names_only && std::strcmp(arg, "--") == 0) {
            names_only = true;
        } else if (!names_only && arg[0] == '-' && arg[1] != '\0') {
            // A lone "-" is not an option: its second character is the terminator, so it goes on
            // to be taken as a file name. After "--", so does "-x".
            return usage((std::string("unknown option ") + arg).c_str());
        } else if (have_file) {
            return usage("show takes one FILE");
        } else {
            file = arg;
            have_file = true;
        }
    }
    // Tests have_file rather than an empty name, so that an empty FILE argument is passed on as
    // given and does not turn into patch.bin.
    return show_patch_file(have_file ? file : "patch.bin", json);
}

int make_command(int argc, char** argv, bool output_was_closed) {
    MakeRequest request;
    request.output_was_closed = output_was_closed;
    bool names_only = false;
    bool have_image = false;
    bool have_output = false;
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        if (!names_only && std::strcmp(arg, "--fresh") == 0) {
            request.fresh = true;
        } else if (!names_only && std::strcmp(arg, "-o") == 0) {
            // Must come before the ++i below, which would otherwise step onto the null pointer
            // that ends argv.
            if (i + 1 >= argc) return usage("-o needs a FILE");
            if (have_output) return usage("-o is given twice");
            // Takes the next argument whatever it looks like and steps past it: "-o --fresh" names
            // an output file "--fresh" and leaves request.fresh false.
            request.output = argv[++i];
            have_output = true;
            // An empty name has to be refused here, since an empty request.output means standard
            // output to make_patch_records().
            if (request.output.empty()) return usage("-o needs a FILE");
        } else if (!names_only && std::strcmp(arg, "--") == 0) {
            names_only = true;
        } else if (!names_only && arg[0] == '-' && arg[1] != '\0') {
            return usage((std::string("unknown option ") + arg).c_str());
        } else if (have_image) {
            return usage("make takes one IMAGE");
        } else {
            request.image = arg;
            have_image = true;
        }
    }
    // Checked after the loop because options may stand on either side of IMAGE. An empty IMAGE
    // argument sets have_image but is refused as if none were given.
    if (!have_image || request.image.empty()) return usage("make needs an IMAGE");
    return make_patch_records(request);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be asked before guard_process(), which may open /dev/null on descriptor 1; afterwards
    // a closed output would look open. Only make is given the answer.
    const bool output_was_closed = zolvane::standard_output_closed();
    zolvane::guard_process();
    // Alone, it shows patch.bin: like the other programs, it does its
    // plain work in the current directory with no arguments.
    if (argc < 2) return show_patch_file("patch.bin", false);
    const char* command = argv[1];
    if (std::strcmp(command, "--help") == 0) {
        std::fputs(kHelp, stdout);
        // Output may sit in the stdio buffer until flushed, so a failed write can first show here;
        // it then gives status 2 instead of 0.
        return std::fflush(stdout) == 0 ? 0 : kUsageError;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::printf("zolvane-patch %s\n", ZOLVANE_VERSION);
        return std::fflush(stdout) == 0 ? 0 : kUsageError;
    }
    if (std::strcmp(command, "show") == 0) return show_command(argc, argv);
    if (std::strcmp(command, "make") == 0) return make_command(argc, argv, output_was_closed);
    // Reached by an option put before the command too: "zolvane-patch --json" is reported as an
    // unknown command, since options of show and make are read only after the command word.
    return usage((std::string("unknown command ") + command).c_str());
}
