// Which files are the same, and what a file just opened clashes with.
#include "io/same_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "images/run_files.hpp"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace zolvane {
namespace {

constexpr FileId kFile{FileIdKind::file, 40, 7};

TEST(SameFile, Identities) {
    struct Case {
        const char* name = nullptr;
        FileId a, b;
        bool same = false;
    };
    const Case cases[] = {
        {"one device, one number", kFile, kFile, true},
        {"the number on another file system", kFile, {FileIdKind::file, 41, 7}, false},
        {"another number on the device", kFile, {FileIdKind::file, 40, 8}, false},
        {"a disk and a file of the same numbers", kFile, {FileIdKind::block_device, 40, 7}, false},
        {"one disk",
         {FileIdKind::block_device, 0, 0x801},
         {FileIdKind::block_device, 0, 0x801},
         true},
        {"a character device is no file", {}, {}, false},
        {"a character device and a file", {}, kFile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(same_file(c.a, c.b), c.same);
        EXPECT_EQ(same_file(c.b, c.a), c.same);
    }
}

#if !defined(_WIN32)
// A device node is its device, whatever node leads to it; any other file is
// its file system's device and its number there.
TEST(SameFile, IdentityOfAStat) {
    struct Case {
        const char* name = nullptr;
        std::uint32_t mode = 0;
        FileId id;
    };
    const Case cases[] = {
        {"regular file", S_IFREG | 0644, {FileIdKind::file, 40, 7}},
        {"directory", S_IFDIR | 0755, {FileIdKind::file, 40, 7}},
        {"FIFO", S_IFIFO | 0600, {FileIdKind::file, 40, 7}},
        {"character device", S_IFCHR | 0666, {}},
        {"block device", S_IFBLK | 0660, {FileIdKind::block_device, 0, 0x801}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileId id = file_id_of(c.mode, 40, 7, 0x801);
        EXPECT_EQ(id.kind, c.id.kind);
        EXPECT_EQ(id.device, c.id.device);
        EXPECT_EQ(id.number, c.id.number);
    }
    // Two nodes of one disk, on different file systems.
    EXPECT_TRUE(same_file(file_id_of(S_IFBLK | 0660, 40, 7, 0x801),
                          file_id_of(S_IFBLK | 0600, 5, 912, 0x801)));
    EXPECT_FALSE(same_file(file_id_of(S_IFBLK | 0660, 40, 7, 0x801),
                           file_id_of(S_IFBLK | 0660, 40, 7, 0x802)));
}
#endif

FileId file_number(std::uint64_t number) {
    return {FileIdKind::file, 40, number};
}

// The run's files, the program image and the loader opened (1 and 3), and
// standard output and error: 10 and 11, or on one file, 10.
RunFiles opened_files(std::uint64_t standard_error) {
    RunFiles files;
    files.ids[index_of(Role::program)] = file_number(1);
    files.ids[index_of(Role::loader)] = file_number(3);
    files.standard_output = file_number(10);
    files.standard_error = file_number(standard_error);
    return files;
}

// A file just opened is checked against the files it is given, in their
// order, then against standard output and then standard error.
TEST(SameFile, ClashOfAFileJustOpened) {
    constexpr Role kAll[] = {Role::program, Role::patch, Role::loader};
    constexpr Role kPatch[] = {Role::patch};
    constexpr Role kLoaderFirst[] = {Role::loader, Role::program};
    struct Case {
        const char* name = nullptr;
        FileId id;
        std::span<const Role> others;
        std::uint64_t standard_error = 0;
        Clash clash;
    };
    const Case cases[] = {
        {"another file", file_number(2), kAll, 11, {}},
        {"the program image", file_number(1), kAll, 11, {ClashWith::run_file, Role::program}},
        {"the loader", file_number(3), kAll, 11, {ClashWith::run_file, Role::loader}},
        {"an input not among the files given", file_number(1), kPatch, 11, {}},
        {"a file not opened is none", {}, kAll, 11, {}},
        {"the first of the files given",
         file_number(3),
         kLoaderFirst,
         11,
         {ClashWith::run_file, Role::loader}},
        {"standard output", file_number(10), kAll, 11, {ClashWith::standard_output}},
        {"standard output, on the file of standard error too",
         file_number(10),
         kAll,
         10,
         {ClashWith::standard_output, Role::program, true}},
        {"standard error", file_number(11), kAll, 11, {ClashWith::standard_error}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Clash clash = clash_of(opened_files(c.standard_error), c.id, c.others);
        EXPECT_EQ(clash.with, c.clash.with);
        if (c.clash.with == ClashWith::run_file) {
            EXPECT_EQ(clash.other, c.clash.other);
        }
        EXPECT_EQ(clash.standard_error_too, c.clash.standard_error_too);
    }
}

// The inputs are not held against each other: the program image and the
// patch may be one file. An output that is that file is named by the first
// of them in the order given.
TEST(SameFile, ClashWithTwoInputsThatAreOneFile) {
    RunFiles files = opened_files(11);
    files.ids[index_of(Role::patch)] = file_number(1);
    constexpr Role kInputs[] = {Role::program, Role::patch, Role::loader};
    constexpr Role kPatchFirst[] = {Role::patch, Role::program};
    EXPECT_EQ(clash_of(files, file_number(1), kInputs).other, Role::program);
    EXPECT_EQ(clash_of(files, file_number(1), kPatchFirst).other, Role::patch);
}

}  // namespace
}  // namespace zolvane
