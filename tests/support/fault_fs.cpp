// fault-fs MOUNTPOINT FILE ... -- COMMAND [ARG ...]
//
// Mounts at MOUNTPOINT a file system in user space whose files fail as
// disks and network file systems do, each FILE given as
// NAME:SOURCE:FAULT. The file starts with the bytes of the file SOURCE
// (nothing for "-"), takes writes and cuts, and fails as FAULT says:
//   eio@N   a read gives its first N bytes, and past them fails with EIO,
//           as a failing disk does;
//   end@N   a read ends after its first N bytes, although the file tells
//           its whole size, as a file cut short while it is read does;
//   more@N  the file tells N as its size, and a read gives all of its
//           bytes, as a file that grows while it is read does;
//   close   its writes succeed, and every close fails with EIO, as a
//           network file system reports the errors of its write-back;
//   fsync   its writes succeed, and every fsync fails with EIO, as a disk
//           that cannot put them down does;
//   nolock  every flock() of it fails with ENOLCK, as on a network file
//           system without a lock service;
//   none    nothing fails.
// The file system serves flock() itself: every other lock is granted at
// once, so that its files bind no two programs to take turns.
// NAME "*" gives the fault of the files that COMMAND makes there, by any
// name; without it no file can be made. The directory lists its files. A
// file can be removed, or renamed over another, which it then is.
//
// Runs COMMAND while it serves, unmounts, and ends with COMMAND's status.
// Needs root, and a mount namespace of its own (unshare -m), so that the
// mount ends with it. Ends with status 77 if the file system cannot be
// mounted. It speaks to the kernel in the host's byte order: a program
// under an emulator of another byte order cannot serve it.
#define FUSE_USE_VERSION 35
#include <fuse.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kCannotMount = 77;

enum class Fault { none, eio, end, more, close, fsync, nolock };

struct Rule {
    Fault fault = Fault::none;
    std::uint64_t limit = 0;  // the N of eio@N, end@N and more@N
};

struct File {
    std::vector<char> bytes;
    Rule rule;
};

std::map<std::string, std::shared_ptr<File>> files;  // by path, "/NAME"
std::optional<Rule> made_rule;                       // the rule of "*"
// The files open, by handle; a file removed or renamed over stays here
// while it is open.
std::vector<std::shared_ptr<File>> handles;

// The size the file tells.
std::uint64_t told_size(const File& file) {
    const std::uint64_t size = file.bytes.size();
    return file.rule.fault == Fault::more ? std::min(file.rule.limit, size) : size;
}

File* file_at(const char* path, const fuse_file_info* info) {
    if (info != nullptr) return handles.at(info->fh).get();
    const auto found = files.find(path);
    return found == files.end() ? nullptr : found->second.get();
}

std::uint64_t handle_of(std::shared_ptr<File> file) {
    const auto free = std::find(handles.begin(), handles.end(), nullptr);
    if (free != handles.end()) {
        *free = std::move(file);
        return static_cast<std::uint64_t>(free - handles.begin());
    }
    handles.push_back(std::move(file));
    return handles.size() - 1;
}

void* init(fuse_conn_info* /*connection*/, fuse_config* config) {
    // Every stat and every read and write reaches the server.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    config->hard_remove = 1;
    config->nullpath_ok = 1;
    return nullptr;
}

int get_attributes(const char* path, struct stat* attributes, fuse_file_info* info) {
    *attributes = {};
    attributes->st_blksize = 4096;
    if (info == nullptr && std::strcmp(path, "/") == 0) {
        attributes->st_mode = S_IFDIR | 0755;
        attributes->st_nlink = 2;
        return 0;
    }
    const File* file = file_at(path, info);
    if (file == nullptr) return -ENOENT;
    attributes->st_mode = S_IFREG | 0666;
    attributes->st_nlink = 1;
    attributes->st_size = static_cast<off_t>(told_size(*file));
    attributes->st_blocks = (attributes->st_size + 511) / 512;
    return 0;
}

int open_file(const char* path, fuse_file_info* info) {
    const auto found = files.find(path);
    if (found == files.end()) return -ENOENT;
    info->fh = handle_of(found->second);
    return 0;
}

int create_file(const char* path, mode_t /*mode*/, fuse_file_info* info) {
    if (!made_rule) return -EACCES;
    auto file = std::make_shared<File>();
    file->rule = *made_rule;
    files[path] = file;
    info->fh = handle_of(std::move(file));
    return 0;
}

int read_file(const char* /*path*/, char* buffer, std::size_t size, off_t offset,
              fuse_file_info* info) {
    const File& file = *handles.at(info->fh);
    const std::uint64_t whole = file.bytes.size();
    const bool limited = file.rule.fault == Fault::eio || file.rule.fault == Fault::end;
    const std::uint64_t readable = limited ? std::min(whole, file.rule.limit) : whole;
    const auto at = static_cast<std::uint64_t>(offset);
    if (file.rule.fault == Fault::eio && at >= readable && at < whole) return -EIO;
    const std::uint64_t start = std::min(at, readable);
    const std::uint64_t count = std::min<std::uint64_t>(readable - start, size);
    std::memcpy(buffer, file.bytes.data() + start, count);
    return static_cast<int>(count);
}

int write_file(const char* /*path*/, const char* buffer, std::size_t size, off_t offset,
               fuse_file_info* info) {
    File& file = *handles.at(info->fh);
    const std::size_t end = static_cast<std::size_t>(offset) + size;
    if (file.bytes.size() < end) file.bytes.resize(end);
    std::memcpy(file.bytes.data() + offset, buffer, size);
    return static_cast<int>(size);
}

int truncate_file(const char* path, off_t size, fuse_file_info* info) {
    File* file = file_at(path, info);
    if (file == nullptr) return -ENOENT;
    file->bytes.resize(static_cast<std::size_t>(size));
    return 0;
}

// close() of a descriptor of the file.
int flush_file(const char* /*path*/, fuse_file_info* info) {
    return handles.at(info->fh)->rule.fault == Fault::close ? -EIO : 0;
}

int sync_file(const char* /*path*/, int /*data_only*/, fuse_file_info* info) {
    return handles.at(info->fh)->rule.fault == Fault::fsync ? -EIO : 0;
}

int lock_file(const char* /*path*/, fuse_file_info* info, int /*operation*/) {
    return handles.at(info->fh)->rule.fault == Fault::nolock ? -ENOLCK : 0;
}

int release_file(const char* /*path*/, fuse_file_info* info) {
    handles.at(info->fh) = nullptr;
    return 0;
}

// The names of the files, for a look at what a program left there.
int read_directory(const char* /*path*/, void* buffer, fuse_fill_dir_t fill, off_t /*offset*/,
                   fuse_file_info* /*info*/, fuse_readdir_flags /*flags*/) {
    for (const char* name : {".", ".."}) fill(buffer, name, nullptr, 0, fuse_fill_dir_flags{});
    for (const auto& [path, file] : files) {
        fill(buffer, path.c_str() + 1, nullptr, 0, fuse_fill_dir_flags{});
    }
    return 0;
}

int remove_file(const char* path) {
    return files.erase(path) == 1 ? 0 : -ENOENT;
}

int rename_file(const char* from, const char* to, unsigned int flags) {
    const auto found = files.find(from);
    if (found == files.end()) return -ENOENT;
    if (flags != 0) return -EINVAL;
    std::shared_ptr<File> file = found->second;
    files.erase(found);
    files[to] = std::move(file);
    return 0;
}

// Modes, owners and times are taken and not kept.
int change_mode(const char* /*path*/, mode_t /*mode*/, fuse_file_info* /*info*/) {
    return 0;
}
int change_owner(const char* /*path*/, uid_t /*owner*/, gid_t /*group*/, fuse_file_info* /*info*/) {
    return 0;
}
int change_times(const char* /*path*/, const timespec /*times*/[2], fuse_file_info* /*info*/) {
    return 0;
}

// The fault of a FILE argument, as the usage says; nullopt if it is none.
std::optional<Rule> rule_of(const std::string& given) {
    if (given == "none") return Rule{};
    if (given == "close") return Rule{Fault::close, 0};
    if (given == "fsync") return Rule{Fault::fsync, 0};
    if (given == "nolock") return Rule{Fault::nolock, 0};
    const std::size_t at = given.find('@');
    if (at == std::string::npos || at + 1 == given.size()) return std::nullopt;
    const std::string kind = given.substr(0, at);
    const std::string limit = given.substr(at + 1);
    char* limit_end = nullptr;
    const std::uint64_t value = std::strtoull(limit.c_str(), &limit_end, 10);
    if (*limit_end != '\0') return std::nullopt;
    if (kind == "eio") return Rule{Fault::eio, value};
    if (kind == "end") return Rule{Fault::end, value};
    if (kind == "more") return Rule{Fault::more, value};
    return std::nullopt;
}

// Takes NAME:SOURCE:FAULT into the files served; false if it is not that.
bool add_file(const std::string& given) {
    const std::size_t first = given.find(':');
    const std::size_t last = given.rfind(':');
    if (first == std::string::npos || last == first || first == 0) return false;
    const std::string name = given.substr(0, first);
    const std::string source = given.substr(first + 1, last - first - 1);
    const std::optional<Rule> rule = rule_of(given.substr(last + 1));
    if (!rule || name.find('/') != std::string::npos) return false;
    if (name == "*") {
        made_rule = rule;
        return source == "-";
    }
    auto file = std::make_shared<File>();
    file->rule = *rule;
    if (source != "-") {
        std::ifstream in(source, std::ios::binary);
        if (!in) return false;
        file->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    files["/" + name] = std::move(file);
    return true;
}

int status_of(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 2;
    for (; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
        if (!add_file(argv[arg])) {
            std::fprintf(stderr, "fault-fs: bad file %s\n", argv[arg]);
            return 2;
        }
    }
    if (argc < 3 || arg + 1 >= argc) {
        std::fprintf(
            stderr,
            "usage: fault-fs MOUNTPOINT NAME:SOURCE:FAULT ... -- COMMAND [ARG ...]\n"
            "  FAULT: eio@N, end@N, more@N, close, fsync, nolock or none; NAME * for files made\n");
        return 2;
    }
    const char* mountpoint = argv[1];
    fuse_operations operations{};
    operations.init = init;
    operations.getattr = get_attributes;
    operations.open = open_file;
    operations.create = create_file;
    operations.read = read_file;
    operations.write = write_file;
    operations.truncate = truncate_file;
    operations.flush = flush_file;
    operations.release = release_file;
    operations.fsync = sync_file;
    operations.flock = lock_file;
    operations.readdir = read_directory;
    operations.unlink = remove_file;
    operations.rename = rename_file;
    operations.chmod = change_mode;
    operations.chown = change_owner;
    operations.utimens = change_times;
    char program_name[] = "fault-fs";
    char* fuse_argv[] = {program_name, nullptr};
    fuse_args arguments = FUSE_ARGS_INIT(1, fuse_argv);
    fuse* served = fuse_new(&arguments, &operations, sizeof operations, nullptr);
    fuse_opt_free_args(&arguments);
    if (served == nullptr || fuse_mount(served, mountpoint) != 0) {
        std::fprintf(stderr, "fault-fs: cannot mount a file system at %s\n", mountpoint);
        if (served != nullptr) fuse_destroy(served);
        return kCannotMount;
    }
    const pid_t server = fork();
    if (server == -1) {
        std::perror("fault-fs: fork");
        return 1;
    }
    if (server == 0) {
        // Serves until the file system is unmounted.
        _exit(fuse_loop(served) == 0 ? 0 : 1);
    }
    const pid_t command = fork();
    if (command == -1) std::perror("fault-fs: fork");
    if (command == 0) {
        execvp(argv[arg + 1], argv + arg + 1);
        std::perror("fault-fs: exec");
        _exit(127);
    }
    int command_status = 1 << 8;  // exit status 1, should the command never start
    if (command > 0) waitpid(command, &command_status, 0);
    fuse_unmount(served);  // detaches the mount and closes the server's channel
    int server_status = 0;
    waitpid(server, &server_status, 0);
    fuse_destroy(served);
    return status_of(command_status);
}
