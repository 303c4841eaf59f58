// zolvane-verify and the files it meets: it only reads; a bad image of any
// size or kind is a finding or a trouble, never a crash; the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/good_run.hpp"
#include "support/json.hpp"

namespace zolvane {
namespace {

using test::Bytes;
using Json = nlohmann::json;
using test::operator+;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: zolvane-verify [--json] [DIR]\n"
    "       zolvane-verify --map [--json] [DIR]\n"
    "       zolvane-verify --where CELL|ROW,COLUMN [--json]\n"
    "       zolvane-verify --screen [--codes | --attributes] [FILE]\n"
    "       zolvane-verify --screen --table\n";

using test::without_root_rights;

// Every file in `dir`: its bytes and its modification time.
std::map<std::string, std::pair<Bytes, fs::file_time_type>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<Bytes, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files[entry.path().filename().string()] = {test::read_file(entry.path()),
                                                   fs::last_write_time(entry.path())};
    }
    return files;
}

// Takes the write permission from a directory and its files, and gives it
// back when it goes, whatever the test's outcome, so that it can be removed.
struct ReadOnly {
    fs::path dir;
    explicit ReadOnly(const fs::path& path) : dir(path) {
        constexpr auto kRead =
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        for (const auto& entry : fs::directory_iterator(dir)) fs::permissions(entry.path(), kRead);
#if !defined(_WIN32)  // a directory's read-only flag means nothing on Windows
        fs::permissions(
            dir, kRead | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
#endif
    }
    ~ReadOnly() {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::directory_iterator(dir)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        }
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
};

// Every kind of run in a read-only directory, over files without write
// permission: each passes, and no file is made, changed or touched. As
// root, the runs are made without root's rights over permissions (see
// without_root_rights()), so that a write would fail there and show.
TEST(VerifyFiles, OnlyReads) {
    bool usable = false;
    const std::string prefix = without_root_rights(usable);
    if (!usable) GTEST_SKIP() << "root cannot give up its rights over permissions here";
    test::ToolRun tool;
    test::make_good_run(tool);
    const auto before = snapshot(tool.work);
    {
        const ReadOnly read_only(tool.work);
#if !defined(_WIN32)
        // The permissions bind the runs: a write is refused.
        EXPECT_NE(test::run_command(prefix + "sh -c \": >>'" +
                                    (tool.work / "zolvane.d88").string() + "'\" 2>/dev/null"),
                  0);
        EXPECT_NE(test::run_command(prefix + "sh -c \": >'" + (tool.work / "new").string() +
                                    "'\" 2>/dev/null"),
                  0);
#endif
        const std::vector<std::string> runs[] = {
            {},
            {"--json"},
            {"--screen"},
            {"--screen", "--codes", "zolvane.d88"},
            {"--screen", "--attributes", "zolvane.dsk"},
            {"--screen", "zolvane.bin"},
        };
        for (const auto& args : runs) {
            SCOPED_TRACE(args.empty() ? "" : args.back());
            const auto result = test::run_verify(tool.work, args, prefix);
            EXPECT_EQ(result.status, 0) << result.out;
        }
    }
    const auto after = snapshot(tool.work);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, file] : before) {
        SCOPED_TRACE(name);
        ASSERT_EQ(after.count(name), 1u);
        EXPECT_EQ(after.at(name).first, file.first);
        EXPECT_TRUE(after.at(name).second == file.second);
    }
}

// A table per image: the image of a good run replaced by a bad one. What is
// there is judged by its size and first bytes; what cannot be read is
// trouble (status 2). Each case's line, and its JSON.
TEST(VerifyFiles, BadImagesOfEverySizeAndKind) {
    bool usable = false;
    const std::string prefix = without_root_rights(usable);
    enum class Bad { empty, one_byte, one_short, one_long, four_gib, directory, unreadable };
    struct Row {
        Bad bad;
        const char* label;
        std::uintmax_t size;  // 0: the image's size - 1, + 1 where it says so
        int status;
    };
    constexpr std::uintmax_t kFourGiB = std::uintmax_t{1} << 32;
    const Row rows[] = {
        {Bad::empty, "empty", 0, 1},
        {Bad::one_byte, "one byte", 1, 1},
        {Bad::one_short, "one byte short", 0, 1},
        {Bad::one_long, "one byte long", 0, 1},
        {Bad::four_gib, "4 GiB, sparse", kFourGiB, 1},
        {Bad::directory, "a directory", 0, 2},
        {Bad::unreadable, "unreadable", 0, 2},
    };
    test::ToolRun tool;
    test::make_good_run(tool);
    for (const test::OutputFile& image : test::kOutputs) {
        const fs::path path = tool.work / image.name;
        const Bytes good = test::read_file(path);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(image.name) + ", " + row.label);
            std::uintmax_t size = row.size;
            std::string line;
            switch (row.bad) {
                case Bad::empty:
                case Bad::one_byte:
                    test::write_file(path, test::slice(good, 0, static_cast<std::size_t>(size)));
                    break;
                case Bad::one_short:
                    size = image.size - 1;
                    test::write_file(path, test::slice(good, 0, good.size() - 1));
                    break;
                case Bad::one_long:
                    size = image.size + 1;
                    test::write_file(path, good + Bytes{0x0A});
                    break;
                case Bad::four_gib:
                    test::write_file(path, {});
                    fs::resize_file(path, kFourGiB);
                    break;
                case Bad::directory:
                    fs::remove(path);
                    fs::create_directory(path);
                    line = "zolvane-verify: " + std::string(image.name) +
                           ": a directory, not a file\n";
                    break;
                case Bad::unreadable:
#if defined(_WIN32)
                    continue;  // no permission keeps Wine's root from a file
#else
                    if (!usable) continue;
                    fs::permissions(path, fs::perms::none);
                    line = "zolvane-verify: " + std::string(image.name) +
                           ": cannot open it for reading: Permission denied\n";
                    break;
#endif
            }
            if (line.empty()) {
                line = std::string(image.name) + ": structure: the file is " +
                       std::to_string(size) + (size == 1 ? " byte" : " bytes") + " long, want " +
                       std::to_string(image.size) + "\n";
            }
            const auto result = test::run_verify(tool.work, {}, prefix);
            EXPECT_EQ(result.status, row.status);
            // A finding on standard output; what cannot be read, on standard
            // error alone.
            if (row.status == 1) {
                EXPECT_NE(result.out.find(line), std::string::npos) << result.out;
                EXPECT_EQ(result.err, "");
            } else {
                EXPECT_EQ(result.err, line);
                EXPECT_EQ(test::lines_starting(result.out, std::string(image.name) + ":"), "")
                    << result.out;
            }
            const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}, prefix).out);
            EXPECT_EQ(json.at("status").get<std::int64_t>(), row.status);
            const std::size_t index = static_cast<std::size_t>(&image - test::kOutputs.data());
            const Json& reported = json.at("images").at(index);
            EXPECT_TRUE(reported.at("present").get<bool>());
            if (row.status == 1) {
                EXPECT_EQ(static_cast<std::uintmax_t>(reported.at("size").get<std::int64_t>()),
                          size);
                EXPECT_EQ(reported.at("structure").at("result").get<std::string>(), "failed");
            } else {
                // The JSON keeps the error in its object, in the same words.
                EXPECT_EQ("zolvane-verify: " + std::string(image.name) + ": " +
                              reported.at("error").get<std::string>() + "\n",
                          line);
                EXPECT_FALSE(reported.contains("structure"));
            }

            if (fs::is_directory(path)) fs::remove(path);
            if (fs::exists(path)) fs::permissions(path, fs::perms::owner_all);
            test::write_file(path, good);
        }
    }
}

// An input that cannot be read: trouble, and the images are not checked
// against their inputs; the other checks are made all the same.
TEST(VerifyFiles, InputThatCannotBeRead) {
    test::ToolRun tool;
    test::make_good_run(tool);
    fs::remove(tool.work / "loader.bin");
    fs::create_directory(tool.work / "loader.bin");
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "zolvane-verify: loader.bin: a directory, not a file\n");
    EXPECT_EQ(test::lines_starting(result.out, "loader.bin"), "");
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88: "),
              "zolvane.d88: 174768 bytes\n"
              "zolvane.d88: structure: passed\n"
              "zolvane.d88: agreement with zolvane.dsk: passed\n"
              "zolvane.d88: fill: passed\n"
              "zolvane.d88: up to date: skipped, loader.bin cannot be read\n");
}

#if !defined(_WIN32)
// What a name may lead to in place of a file, for the tests below: each
// case makes `name` in `dir` so.
enum class Stand { fifo, zero_device, link_to_nothing, directory, nothing };

void make_stand_in(const fs::path& dir, const char* name, Stand stand) {
    const fs::path path = dir / name;
    fs::remove(path);
    switch (stand) {
        case Stand::fifo:
            ASSERT_EQ(test::run_command("mkfifo '" + path.string() + "'"), 0);
            break;
        case Stand::zero_device:
            fs::create_symlink("/dev/zero", path);
            break;
        case Stand::link_to_nothing:
            fs::create_symlink("nothing-here", path);
            break;
        case Stand::directory:
            fs::create_directory(path);
            break;
        case Stand::nothing:
            break;
    }
}

// A pipe, a device that never ends or a link to nothing in place of an
// image or an input, in the checks and behind --screen: each is told for
// what it is, at once (a run that waited or read for ever would be stopped
// by the time limit), and is trouble; so is no patch.bin at all beside the
// program image behind --screen, with the system's reason.
TEST(VerifyFiles, NamesThatLeadToNoRegularFile) {
    struct Case {
        const char* name;
        Stand stand;
        std::vector<std::string> args;
        const char* line;
    };
    const std::vector<std::string> check;
    const std::vector<std::string> screen_d88 = {"--screen", "zolvane.d88"};
    const std::vector<std::string> screen_bin = {"--screen", "zolvane.bin"};
    const Case cases[] = {
        {"zolvane.d88", Stand::fifo, check, "zolvane-verify: zolvane.d88: not a regular file\n"},
        {"zolvane.d88", Stand::zero_device, check,
         "zolvane-verify: zolvane.d88: not a regular file\n"},
        {"zolvane.d88", Stand::link_to_nothing, check,
         "zolvane-verify: zolvane.d88: a link to nothing\n"},
        {"patch.bin", Stand::fifo, check, "zolvane-verify: patch.bin: not a regular file\n"},
        {"patch.bin", Stand::zero_device, check, "zolvane-verify: patch.bin: not a regular file\n"},
        {"patch.bin", Stand::link_to_nothing, check,
         "zolvane-verify: patch.bin: a link to nothing\n"},
        {"zolvane.d88", Stand::fifo, screen_d88,
         "zolvane-verify: zolvane.d88: not a regular file\n"},
        {"zolvane.d88", Stand::link_to_nothing, screen_d88,
         "zolvane-verify: zolvane.d88: a link to nothing\n"},
        {"patch.bin", Stand::fifo, screen_bin, "zolvane-verify: ./patch.bin: not a regular file\n"},
        {"patch.bin", Stand::zero_device, screen_bin,
         "zolvane-verify: ./patch.bin: not a regular file\n"},
        {"patch.bin", Stand::link_to_nothing, screen_bin,
         "zolvane-verify: ./patch.bin: a link to nothing\n"},
        {"patch.bin", Stand::directory, screen_bin,
         "zolvane-verify: ./patch.bin: a directory, not a file\n"},
        {"patch.bin", Stand::nothing, screen_bin,
         "zolvane-verify: ./patch.bin: cannot open it for reading: No such file or directory\n"},
    };
    const std::string limit = "timeout 30 ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (c.args.empty() ? std::string() : " " + c.args[0]));
        test::ToolRun tool;
        test::make_good_run(tool);
        make_stand_in(tool.work, c.name, c.stand);
        const auto result = test::run_verify(tool.work, c.args, limit);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.line);
        if (c.args.empty()) {
            EXPECT_EQ(test::lines_starting(result.out, std::string(c.name) + ":"), "");
            const auto json_run = test::run_verify(tool.work, {"--json"}, limit);
            EXPECT_EQ(json_run.err, c.line);
            const Json json = test::parse_json(json_run.out);
            EXPECT_EQ(json.at("status").get<std::int64_t>(), 2);
            const Json& file = c.name[0] == 'p' ? json.at("inputs").at(1) : json.at("images").at(2);
            EXPECT_EQ(file.at("file").get<std::string>(), c.name);
            EXPECT_TRUE(file.at("present").get<bool>());
            EXPECT_EQ("zolvane-verify: " + std::string(c.name) + ": " +
                          file.at("error").get<std::string>() + "\n",
                      c.line);
        } else {
            EXPECT_EQ(result.out, "");
        }
    }
}

// A file that holds more than its size said (a file of /proc: size 0, and
// text to read) is caught by the read one byte past its size, and cannot
// be read: not judged by the size alone as an empty image.
TEST(VerifyFiles, FileLongerThanItsSizeSaid) {
    if (!fs::exists("/proc/version")) GTEST_SKIP() << "no /proc here";
    test::ToolRun tool;
    test::make_good_run(tool);
    fs::remove(tool.work / "zolvane.dsk");
    fs::create_symlink("/proc/version", tool.work / "zolvane.dsk");
    const std::string line = "zolvane-verify: zolvane.dsk: it became longer while it was read\n";
    const auto result = test::run_verify(tool.work);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, line);
    EXPECT_EQ(test::lines_starting(result.out, "zolvane.dsk: "), "");
    const auto screen = test::run_verify(tool.work, {"--screen", "zolvane.dsk"});
    EXPECT_EQ(screen.status, 2);
    EXPECT_EQ(screen.err, line);
    EXPECT_EQ(screen.out, "");
}

// Where zolvane-images would refuse the directory, an image being the same
// file as an input, through a link or a second name, the up-to-date check
// fails with the tool's own words, although the bytes would match.
TEST(VerifyFiles, ImageThatIsTheSameFileAsAnInput) {
    const bool symbolic_links[] = {true, false};
    for (const bool symbolic : symbolic_links) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        test::ToolRun tool;
        test::make_good_run(tool);
        // The tape image alone, which is the loader too.
        std::string absent;
        for (std::size_t i = 1; i < kImageKinds; ++i) {
            fs::remove(tool.work / test::kOutputs[i].name);
            absent += std::string(test::kOutputs[i].name) + ": absent\n";
        }
        fs::remove(tool.work / "loader.bin");
        if (symbolic) {
            fs::create_symlink("zolvane2.p6", tool.work / "loader.bin");
        } else {
            fs::create_hard_link(tool.work / "zolvane2.p6", tool.work / "loader.bin");
        }
        const auto result = test::run_verify(tool.work);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out,
                  "zolvane2.p6: 20496 bytes\n"
                  "zolvane2.p6: structure: passed\n"
                  "zolvane2.p6: up to date: failed, zolvane-images makes no image here, "
                  "zolvane2.p6 is the same file as loader.bin\n" +
                      absent);
        const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
        EXPECT_EQ(json.at("status").get<std::int64_t>(), 1);
        EXPECT_EQ(json.at("up_to_date").at("result").get<std::string>(), "failed");
        EXPECT_EQ(json.at("up_to_date").at("summary").get<std::string>(),
                  "zolvane2.p6 is the same file as loader.bin");
        // The tool says so itself, and writes nothing.
        const auto tool_run = tool.run();
        EXPECT_EQ(tool_run.status, 1);
        EXPECT_EQ(tool_run.out, "zolvane2.p6 is the same file as loader.bin\n");
    }
}

// An image that is the same file as an image before it, which the tool
// would write it onto: the verifier names the first such clash in the
// tool's order, in the tool's words, as the tool says it.
TEST(VerifyFiles, ImageThatIsTheSameFileAsAnImageBeforeIt) {
    struct Case {
        const char* image;
        const char* before;  // the image it is linked to
    };
    const Case cases[] = {{"zolvane.dsk", "zolvane2.p6"}, {"zolvane.d88", "zolvane.dsk"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        test::ToolRun tool;
        test::make_good_run(tool);
        fs::remove(tool.work / c.image);
        fs::create_hard_link(tool.work / c.before, tool.work / c.image);
        const std::string line = std::string(c.image) + " is the same file as " + c.before;
        const Json json = test::parse_json(test::run_verify(tool.work, {"--json"}).out);
        EXPECT_EQ(json.at("status").get<std::int64_t>(), 1);
        EXPECT_EQ(json.at("up_to_date").at("summary").get<std::string>(), line);
        const auto tool_run = tool.run();
        EXPECT_EQ(tool_run.status, 1);
        EXPECT_EQ(tool_run.out, test::lines_starting(tool_run.out, "output to ") + line + "\n");
    }
}

// A directory that cannot be searched, a loop of links or one without the
// permission, is the directory's error, as one that does not exist.
TEST(VerifyFiles, DirectoryThatCannotBeSearched) {
    bool usable = false;
    const std::string prefix = without_root_rights(usable);
    test::ToolRun tool;
    test::make_good_run(tool);
    fs::create_symlink("loop", tool.scratch.path / "loop");
    const fs::path closed = tool.scratch.path / "closed";
    fs::create_directory(closed);
    fs::copy_file(tool.work / "zolvane.d88", closed / "zolvane.d88");
    struct Case {
        const char* dir;
        const char* error;
        bool by_permission;
    };
    const Case cases[] = {{"loop", "cannot look it up", false},
                          {"closed", "cannot search it", true}};
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_write);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        if (c.by_permission && !usable) continue;  // root searches any directory
        const std::string line = "zolvane-verify: " + std::string(c.dir) + ": " + c.error + "\n";
        const auto result = test::run_verify(tool.scratch.path, {c.dir}, prefix);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, line);
        const auto json_run = test::run_verify(tool.scratch.path, {"--json", c.dir}, prefix);
        EXPECT_EQ(json_run.err, line);
        const Json json = test::parse_json(json_run.out);
        EXPECT_EQ(json.at("status").get<std::int64_t>(), 2);
        EXPECT_EQ(json.at("error").get<std::string>(), c.error);
        EXPECT_FALSE(json.contains("images"));
    }
    fs::permissions(closed, fs::perms::owner_all);
}
#endif

TEST(VerifyFiles, DirectoriesWithoutImages) {
    test::ToolRun tool;
    tool.put("zolvane.bin", Bytes(10, 0x0D));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{}, "zolvane-verify: .: no " + test::listed(&ImageFormat::file_name, " or ") + " in it\n"},
        {{"nowhere"}, "zolvane-verify: nowhere: no such directory\n"},
        {{"zolvane.bin"}, "zolvane-verify: zolvane.bin: not a directory\n"},
        {{"--", "-x"}, "zolvane-verify: -x: no such directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const auto result = test::run_verify(tool.work, c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
    // The JSON keeps the error, and standard error says it as well.
    const auto json_run = test::run_verify(tool.work, {"--json", "nowhere"});
    EXPECT_EQ(json_run.err, "zolvane-verify: nowhere: no such directory\n");
    const Json json = test::parse_json(json_run.out);
    EXPECT_EQ(json.at("status").get<std::int64_t>(), 2);
    EXPECT_EQ(json.at("directory").get<std::string>(), "nowhere");
    EXPECT_EQ(json.at("error").get<std::string>(), "no such directory");
}

// What keeps the verifier from its work goes to standard error alone, in
// every mode, as "zolvane-verify: FILE: reason", with status 2: standard
// output holds the findings, the map or the screen, and nothing of it, and
// the JSON keeps the error in its object. A missing image is a finding of
// the checks (absent), but no screen to show. The modes that read no file
// do not meet it.
TEST(VerifyFiles, ErrorsGoToStandardErrorInEveryMode) {
    bool usable = false;
    const std::string prefix = without_root_rights(usable);
    enum class Bad { missing, directory, unreadable };
    struct BadCase {
        Bad bad;
        const char* reason;
    };
    const BadCase bads[] = {
        {Bad::missing, "cannot open it for reading: No such file or directory"},
        {Bad::directory, "a directory, not a file"},
        {Bad::unreadable, "cannot open it for reading: Permission denied"},
    };
    enum class Kind { checks, map, json, screen, no_file };
    struct ModeCase {
        std::vector<std::string> args;
        Kind kind;
    };
    const ModeCase modes[] = {
        {{}, Kind::checks},
        {{"--json"}, Kind::json},
        {{"--map"}, Kind::map},
        {{"--map", "--json"}, Kind::json},
        {{"--screen", "zolvane.d88"}, Kind::screen},
        {{"--screen", "--codes", "zolvane.d88"}, Kind::screen},
        {{"--screen", "--attributes", "zolvane.d88"}, Kind::screen},
        {{"--screen", "--table"}, Kind::no_file},
        {{"--where", "1,5"}, Kind::no_file},
        {{"--where", "1,5", "--json"}, Kind::no_file},
    };
    test::ToolRun tool;
    test::make_good_run(tool);
    const fs::path d88 = tool.work / "zolvane.d88";
    const Bytes good = tool.get("zolvane.d88");
    for (const BadCase& b : bads) {
#if defined(_WIN32)
        if (b.bad == Bad::unreadable) continue;  // no permission keeps Wine's root from a file
#endif
        if (b.bad == Bad::unreadable && !usable) continue;
        fs::remove(d88);
        if (b.bad == Bad::directory) fs::create_directory(d88);
        if (b.bad == Bad::unreadable) {
            test::write_file(d88, good);
            fs::permissions(d88, fs::perms::none);
        }
        const std::string line = std::string("zolvane-verify: zolvane.d88: ") + b.reason + "\n";
        for (const ModeCase& m : modes) {
            std::string trace = line;
            for (const std::string& arg : m.args) trace += " " + arg;
            SCOPED_TRACE(trace);
            const auto result = test::run_verify(tool.work, m.args, prefix);
            const bool error =
                m.kind == Kind::screen || (m.kind != Kind::no_file && b.bad != Bad::missing);
            EXPECT_EQ(result.status, error ? 2 : 0);
            EXPECT_EQ(result.err, error ? line : "");
            switch (m.kind) {
                case Kind::checks:
                    EXPECT_EQ(test::lines_starting(result.out, "zolvane.d88:"),
                              b.bad == Bad::missing ? "zolvane.d88: absent\n" : "");
                    EXPECT_NE(result.out.find("zolvane.dsk: structure: passed\n"),
                              std::string::npos)
                        << result.out;
                    break;
                case Kind::map:  // the raw image's map, in the D88 image's stead
                    EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1),
                              "zolvane.dsk: tracks 0-39, records 1-16\n");
                    break;
                case Kind::json: {
                    const Json json = test::parse_json(result.out);
                    EXPECT_EQ(json.at("status").get<std::int64_t>(), error ? 2 : 0);
                    const Json& image = json.at("images").at(2);
                    EXPECT_EQ(image.at("present").get<bool>(), b.bad != Bad::missing);
                    if (error) {
                        EXPECT_EQ(image.at("error").get<std::string>(), b.reason);
                    }
                    break;
                }
                case Kind::screen:
                    EXPECT_EQ(result.out, "");
                    break;
                case Kind::no_file:
                    EXPECT_NE(result.out, "");
                    break;
            }
        }
        if (b.bad != Bad::missing) {
            // Standard error that is one of the images is refused, and the
            // error is not written onto it.
            const Bytes dsk = tool.get("zolvane.dsk");
            const auto refused =
                test::run_verify_with(tool.work, {}, {"", "2>>zolvane.dsk"}, prefix);
            EXPECT_EQ(refused.status, 2);
            EXPECT_EQ(refused.out,
                      "zolvane-verify: standard error is the same file as zolvane.dsk; nothing is "
                      "written to it\n");
            EXPECT_EQ(tool.get("zolvane.dsk"), dsk);
            // A file in another directory is named with it.
#if defined(_WIN32)
            const std::string in_dir = "zolvane-verify: work\\zolvane.d88: ";
#else
            const std::string in_dir = "zolvane-verify: work/zolvane.d88: ";
#endif
            for (const char* mode : {"--json", "--map"}) {
                const auto elsewhere = test::run_verify(tool.scratch.path, {mode, "work"}, prefix);
                EXPECT_EQ(elsewhere.status, 2);
                EXPECT_EQ(elsewhere.err, in_dir + b.reason + "\n");
            }
        }
        if (fs::is_directory(d88)) fs::remove(d88);
        if (fs::exists(d88)) fs::permissions(d88, fs::perms::owner_all);
        test::write_file(d88, good);
    }
}

#if !defined(_WIN32)  // a line end or a byte beyond the code page in a Windows command line
// A name of any bytes is shown as the JSON shows it, one line of UTF-8:
// control characters escaped, U+FFFD for each byte that is not UTF-8, the
// rest as it is.
TEST(VerifyFiles, NamesInTheWordsAreOneLineOfUtf8) {
    test::ToolRun tool;
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"new\nline"}, "new\\nline: no such directory\n"},
        {{"line\nend\tand\x01"}, "line\\nend\\tand\\u0001: no such directory\n"},
        {{"bad \xFF, caf\xC3\xA9 \xC3"},
         "bad \xEF\xBF\xBD, caf\xC3\xA9 \xEF\xBF\xBD: no such directory\n"},
        {{"--screen", "two\nlines.p6"},
         "two\\nlines.p6: cannot open it for reading: No such file or directory\n"},
        {{"--screen", "bad\xFE.d88"},
         "bad\xEF\xBF\xBD.d88: cannot open it for reading: No such file or directory\n"},
    };
    for (const auto& [args, err] : cases) {
        SCOPED_TRACE(err);
        const auto result = test::run_verify(tool.work, args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "zolvane-verify: " + std::string(err));
    }
}
#endif

// Standard output or error that is one of the files the verifier looks at
// is refused before anything is written to it, status 2, and said on the
// other stream: on neither where both are such files. A report into a file
// it does not look at is as it always was.
TEST(VerifyFiles, StandardStreamsOntoTheFilesItLooksAt) {
    struct Case {
        std::vector<std::string> args;
        test::Streams streams;
        const char* out;  // where the streams leave it to the capture
        const char* err;
    };
    const Case cases[] = {
        {{},
         {">>zolvane.d88", ""},
         "",
         "zolvane-verify: standard output is the same file as zolvane.d88; nothing is written to "
         "it\n"},
        {{"--json"},
         {">>zolvane.bin", ""},
         "",
         "zolvane-verify: standard output is the same file as zolvane.bin; nothing is written to "
         "it\n"},
        {{},
         {"", "2>>zolvane.dsk"},
         "zolvane-verify: standard error is the same file as zolvane.dsk; nothing is written to "
         "it\n",
         ""},
        {{}, {">>zolvane2.p6", "2>>loader.bin"}, "", ""},
        {{"--screen", "zolvane.bin"},
         {">>patch.bin", ""},
         "",
         "zolvane-verify: standard output is the same file as patch.bin; nothing is written to "
         "it\n"},
        {{"--screen", "zolvane.d88"}, {">>zolvane.d88", "2>&1"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streams.out + " " + c.streams.err);
        test::ToolRun tool;
        test::make_good_run(tool);
        const auto before = snapshot(tool.work);
        const auto result = test::run_verify_with(tool.work, c.args, c.streams);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(snapshot(tool.work), before);
    }

    test::ToolRun tool;
    test::make_good_run(tool);
    const auto report = test::run_verify_with(tool.work, {}, {">>report.txt", ""});
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.err, "");
    const Bytes words = tool.get("report.txt");
    EXPECT_EQ(std::string(words.begin(), words.end()), test::run_verify(tool.work).out);
}

#if defined(_WIN32)
// Started by a POSIX shell under Wine, a redirection reaches the verifier
// as a file the system will not name: it may be any file it looks at, so
// nothing is written to it, as the tool has it.
TEST(VerifyFiles, StandardStreamsOnFilesThatCannotBeToldFromAPosixShell) {
    const std::pair<test::Streams, const char*> cases[] = {
        {{">>zolvane.d88", ""},
         "zolvane-verify: cannot tell which file standard output is; nothing is written to it\n"},
        {{">>report.txt", ""},
         "zolvane-verify: cannot tell which file standard output is; nothing is written to it\n"},
        {{"", "2>>zolvane.dsk"},
         "zolvane-verify: cannot tell which file standard error is; nothing is written to it\n"},
        {{">>zolvane.d88", "2>>loader.bin"}, ""},
    };
    for (const auto& [streams, said] : cases) {
        SCOPED_TRACE(streams.out + " " + streams.err);
        test::ToolRun tool;
        test::make_good_run(tool);
        const auto before = snapshot(tool.work);
        const auto result =
            test::run_from_posix_shell(ZOLVANE_VERIFY_EXE, tool.work, {}, streams, true);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out + result.err, said);
        auto after = snapshot(tool.work);
        after.erase("report.txt");
        EXPECT_EQ(after, before);
    }
}
#else
// A file in another directory is named by its path; one that the verifier
// may not open, but a shell may append to, by its name.
TEST(VerifyFiles, StandardStreamsOntoFilesElsewhereOrUnreadable) {
    test::ToolRun tool;
    fs::create_directory(tool.work / "sub");
    test::ToolRun run;
    test::make_good_run(run);
    for (const std::string& name : test::file_names(run.work)) {
        test::write_file(tool.work / "sub" / name, run.get(name.c_str()));
    }
    const auto before = snapshot(tool.work / "sub");
    const auto elsewhere = test::run_verify_with(tool.work, {"sub"}, {">>sub/zolvane.dsk", ""});
    EXPECT_EQ(elsewhere.status, 2);
    EXPECT_EQ(elsewhere.err,
              "zolvane-verify: standard output is the same file as sub/zolvane.dsk; nothing is "
              "written to it\n");
    EXPECT_EQ(snapshot(tool.work / "sub"), before);

    bool usable = true;
    const std::string prefix = without_root_rights(usable);
    if (!usable) GTEST_SKIP() << "root cannot give up its rights to every file here";
    fs::permissions(run.work / "zolvane.d88", fs::perms::owner_write);
    const auto unreadable = test::run_verify_with(run.work, {}, {"", "2>>zolvane.d88"}, prefix);
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out,
              "zolvane-verify: standard error is the same file as zolvane.d88; nothing is written "
              "to it\n");
    fs::permissions(run.work / "zolvane.d88", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(run.get("zolvane.d88"), tool.get("sub/zolvane.d88"));
}
#endif

// --help: the usage, the options, and where to read more and report
// problems; --version: the version, the copyright and the licence. -h, and
// any start of a long option that only it has, is the same.
TEST(VerifyCommandLine, HelpAndVersion) {
    test::ToolRun tool;
    const std::vector<std::string> helps[] = {{"--help"}, {"-h"}, {"--he"}, {"--json", "--h"}};
    for (const std::vector<std::string>& args : helps) {
        SCOPED_TRACE(args.back());
        const auto help = test::run_verify(tool.work, args);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.substr(0, std::string(kUsage).size()), kUsage);
        EXPECT_NE(help.out.find("Exit status: 0"), std::string::npos);
        EXPECT_TRUE(
            help.out.ends_with("\n\nFull documentation: man zolvane-verify\n"
                               "Report bugs to: developers@zolvane-images.org\n"))
            << help.out;
        EXPECT_EQ(help.err, "");
    }
    for (const char* asked : {"--version", "--v", "--vers"}) {
        SCOPED_TRACE(asked);
        const auto version = test::run_verify(tool.work, {asked});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out,
                  "zolvane-verify (zolvane-images) " ZOLVANE_VERSION
                  "\n"
                  "Copyright (C) 2026 the zolvane-images developers\n"
                  "License MIT: <https://opensource.org/licenses/MIT>.\n"
                  "This is free software: you are free to change and redistribute it.\n"
                  "There is NO WARRANTY, to the extent permitted by law.\n");
        EXPECT_EQ(version.err, "");
    }
}

// A usage error is one line on standard error, and a line that says where
// to read more; nothing else is done. The first --help or --version wins
// over what follows it.
TEST(VerifyCommandLine, UsageErrors) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--json=yes"}, "option '--json' doesn't allow an argument"},
        {{"-j"}, "invalid option -- 'j'"},
        {{"-hj"}, nullptr},  // help: -h comes before the fault
        {{"-jh"}, "invalid option -- 'j'"},
        {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
        {{"one", "two", "--help"}, nullptr},
        {{"one", "two"}, "extra operand 'two'"},
        {{"--codes"}, "--codes and --attributes go with --screen"},
        {{"--screen", "--codes", "--attributes"}, "--codes and --attributes exclude each other"},
        {{"--attributes", "--screen", "--attributes", "--codes"},
         "--codes and --attributes exclude each other"},
        {{"--json", "--screen"}, "--json shows the checks, not the screen"},
        {{""}, "an empty DIR or FILE names nothing"},
        {{"--json", ""}, "an empty DIR or FILE names nothing"},
        {{"--screen", ""}, "an empty DIR or FILE names nothing"},
        {{"--table"}, "--table goes with --screen"},
        {{"--map", "--table"}, "--table goes with --screen"},
        {{"--screen", "--table", "--codes"}, "--table and --codes exclude each other"},
        {{"--attributes", "--table", "--screen"}, "--table and --attributes exclude each other"},
        {{"--screen", "--table", "--json"}, "--json shows the checks, not the screen"},
        {{"--screen", "--table", "zolvane.d88"}, "extra operand 'zolvane.d88'"},
        {{"--map", "--screen"}, "--map and --screen exclude each other"},
        {{"--screen", "--where", "5"}, "--screen and --where exclude each other"},
        {{"--where=5", "--map"}, "--where and --map exclude each other"},
        {{"--map", "--codes"}, "--codes and --attributes go with --screen"},
        {{"--map", "one", "two"}, "extra operand 'two'"},
        {{"--where", "5", "dir"}, "extra operand 'dir'"},
        {{"--where"}, "option '--where' requires an argument"},
        // A cell out of the screen, or a form that is not CELL or ROW,COLUMN.
        {{"--where", "1024"}, "no cell 1024 on the screen: its cells are 0-1023"},
        {{"--where", "25,24"},
         "no cell at row 25, column 24: rows 0-24 have columns 0-39, row 25 0-23"},
        {{"--where", "0,40"},
         "no cell at row 0, column 40: rows 0-24 have columns 0-39, row 25 0-23"},
        {{"--where", "26,0"},
         "no cell at row 26, column 0: rows 0-24 have columns 0-39, row 25 0-23"},
        // Digits alone, leading zeros among them; a sign is no digit.
        {{"--where", "0001024"}, "no cell 1024 on the screen: its cells are 0-1023"},
        {{"--where", "00,0040"},
         "no cell at row 0, column 40: rows 0-24 have columns 0-39, row 25 0-23"},
        {{"--where", "-1"}, "invalid cell '-1' for --where: give CELL or ROW,COLUMN"},
        {{"--where", "+1"}, "invalid cell '+1' for --where: give CELL or ROW,COLUMN"},
        {{"--where", "1,+5"}, "invalid cell '1,+5' for --where: give CELL or ROW,COLUMN"},
        {{"--where", "1000000"}, "invalid cell '1000000' for --where: give CELL or ROW,COLUMN"},
        {{"--where", "1,2,3"}, "invalid cell '1,2,3' for --where: give CELL or ROW,COLUMN"},
        {{"--where", ",5"}, "invalid cell ',5' for --where: give CELL or ROW,COLUMN"},
        {{"--where", " 5"}, "invalid cell ' 5' for --where: give CELL or ROW,COLUMN"},
        {{"--where", "0x10"}, "invalid cell '0x10' for --where: give CELL or ROW,COLUMN"},
        {{"--where", "99999999999999999999"},
         "invalid cell '99999999999999999999' for --where: give CELL or ROW,COLUMN"},
        {{"--where", ""}, "invalid cell '' for --where: give CELL or ROW,COLUMN"},
        // After "--" a name that starts with '-' is a name.
        {{"--", "--json", "two"}, "extra operand 'two'"},
#if !defined(_WIN32)
        // An argument in the error is shown on one line, in UTF-8.
        {{"--x\ny\x1B"}, "unrecognized option '--x\\ny\\u001B'"},
        {{"one", "tw\xFFo"}, "extra operand 'tw\xEF\xBF\xBDo'"},
#endif
    };
    test::ToolRun tool;
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(args.front());
        const auto result = test::run_verify(tool.work, args);
        if (error == nullptr) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.out.substr(0, std::string(kUsage).size()), kUsage);
            EXPECT_EQ(result.err, "");
            continue;
        }
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "zolvane-verify: " + std::string(error) + "\nTry 'zolvane-verify --help'.\n");
    }
}

}  // namespace
}  // namespace zolvane
