// Whether an output's name leads to the same file as one of the run's other
// files, through links of either kind. Each file is looked up at most once
// per run: what a lookup finds is kept beside the name.
#pragma once

#include <cstdint>
#include <span>

namespace zolvane {

// What a run knows of where one of its names leads.
enum class Lookup : std::uint8_t {
    pending,  // not looked up yet in this run, or about to be created
    missing,  // led to no file
    found,    // led to the file that `device` and `number` name
};

// One of the run's files: its name and, once looked up, the file it leads
// to. A run starts each with its lookup pending; only same_file_among()
// fills in the rest.
struct RunFile {
    const char* name = nullptr;
    Lookup lookup = Lookup::pending;
    std::uint64_t device = 0;  // the same device and file number: the same file
    std::uint64_t number = 0;
};

// Takes `target`, an output about to be opened for writing, and `others`, the
// files it must not be; gives the name of the first of `others` that is the
// same file as `target`, or nullptr if `target` does not exist or is none of
// them. A name of `others` that does not exist is none of them.
//
// Looks `target` up and keeps what it finds: opening an existing file for
// writing keeps its identity. A target that does not exist is left pending,
// since the open creates it, and its `others` are not looked up at all.
// Looks up only those of `others` still pending, in their order, up to the
// first that is the same, and keeps what it finds.
//
// On Windows the names are compared through the file system each time and
// nothing is kept.
const char* same_file_among(RunFile& target, std::span<RunFile> others);

}  // namespace zolvane
