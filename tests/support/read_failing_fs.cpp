// read-failing-fs MOUNTPOINT FILE ... -- COMMAND [ARG ...]
//
// Mounts at MOUNTPOINT a file system in user space that holds the files
// given, each FILE as NAME:SOURCE:LIMIT:AFTER. The file starts with the
// bytes of the file SOURCE (nothing for "-"), takes writes and cuts, and
// tells its whole size; but a read gives no byte beyond its first LIMIT:
// there it fails with EIO (AFTER "eio"), as a failing disk does, or ends
// (AFTER "end"), as a file cut short while it is read does. With AFTER
// "more" it tells LIMIT as its size instead, and a read gives all of its
// bytes, as a file that grows while it is read does. Runs COMMAND
// while it serves, unmounts, and ends with COMMAND's status.
// Needs root, and a mount namespace of its own (unshare -m), so that the
// mount ends with it. Ends with status 77 if the file system cannot be
// mounted. The requests are read in the host's byte order: a program under
// an emulator of another byte order cannot serve them.
#include <fcntl.h>
#include <linux/fuse.h>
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
#include <string>
#include <vector>

namespace {

constexpr int kCannotMount = 77;
constexpr std::uint64_t kRootNode = FUSE_ROOT_ID;
constexpr std::uint64_t kFirstFileNode = 2;
constexpr std::uint32_t kMaxWrite = 128 * 1024;
constexpr std::size_t kMaxRead = std::size_t{1024} * 1024;  // more than the kernel asks for at once

struct ServedFile {
    std::string name;
    std::vector<char> bytes;
    std::uint64_t limit = 0;
    bool fails = false;  // past the limit: EIO, or else the end
    bool more = false;   // the limit is the size told, and every byte is read
};

// The size the file tells.
std::uint64_t told_size(const ServedFile& file) {
    return file.more ? std::min<std::uint64_t>(file.limit, file.bytes.size()) : file.bytes.size();
}

std::vector<ServedFile> files;

// A request: its header and then its arguments; room for the largest write.
std::vector<char> request(kMaxWrite + 64 * 1024);
// A reply: its header and then the largest read.
std::vector<char> reply_buffer(sizeof(fuse_out_header) + kMaxRead);

ServedFile* file_of(std::uint64_t node) {
    if (node < kFirstFileNode || node - kFirstFileNode >= files.size()) return nullptr;
    return &files[static_cast<std::size_t>(node - kFirstFileNode)];
}

fuse_attr attr_of(std::uint64_t node) {
    fuse_attr attr{};
    attr.ino = node;
    attr.blksize = 4096;
    if (const ServedFile* file = file_of(node)) {
        attr.mode = S_IFREG | 0666;
        attr.nlink = 1;
        attr.size = told_size(*file);
        attr.blocks = (attr.size + 511) / 512;
    } else {
        attr.mode = S_IFDIR | 0755;
        attr.nlink = 2;
    }
    return attr;
}

void reply(int fd, const fuse_in_header& in, int error, const void* out, std::size_t size) {
    const fuse_out_header header{static_cast<std::uint32_t>(sizeof(fuse_out_header) + size), -error,
                                 in.unique};
    std::memcpy(reply_buffer.data(), &header, sizeof header);
    if (size > 0) std::memcpy(reply_buffer.data() + sizeof header, out, size);
    if (write(fd, reply_buffer.data(), header.len) != static_cast<ssize_t>(header.len)) {
        std::perror("read-failing-fs: reply");
    }
}

template <typename Out>
void reply_with(int fd, const fuse_in_header& in, const Out& out) {
    reply(fd, in, 0, &out, sizeof out);
}

template <typename In>
In argument_of(const char* arguments) {
    In in{};
    std::memcpy(&in, arguments, sizeof in);
    return in;
}

void read_file(int fd, const fuse_in_header& in, const fuse_read_in& asked) {
    const ServedFile* file = file_of(in.nodeid);
    if (file == nullptr) {
        reply(fd, in, EISDIR, nullptr, 0);
        return;
    }
    const std::uint64_t size = file->bytes.size();
    const std::uint64_t readable = file->more ? size : std::min(size, file->limit);
    if (asked.offset >= readable && asked.offset < size && file->fails) {
        reply(fd, in, EIO, nullptr, 0);
        return;
    }
    const std::uint64_t start = std::min<std::uint64_t>(asked.offset, readable);
    const std::uint64_t count =
        std::min<std::uint64_t>({readable - start, asked.size, std::uint64_t{kMaxRead}});
    reply(fd, in, 0, file->bytes.data() + static_cast<std::size_t>(start),
          static_cast<std::size_t>(count));
}

// Answers the kernel's requests until the file system is unmounted.
void serve(int fd) {
    for (;;) {
        const ssize_t got = read(fd, request.data(), request.size());
        if (got < 0 && (errno == EINTR || errno == ENOENT)) continue;    // a request withdrawn
        if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) return;  // unmounted
        const auto in = argument_of<fuse_in_header>(request.data());
        const char* arguments = request.data() + sizeof in;
        switch (in.opcode) {
            case FUSE_INIT: {
                fuse_init_out out{};
                out.major = FUSE_KERNEL_VERSION;
                out.minor = FUSE_KERNEL_MINOR_VERSION;
                out.max_write = kMaxWrite;
                reply_with(fd, in, out);
                break;
            }
            case FUSE_LOOKUP: {
                const auto found = std::find_if(files.begin(), files.end(),
                                                [&](const auto& f) { return f.name == arguments; });
                if (in.nodeid == kRootNode && found != files.end()) {
                    fuse_entry_out out{};
                    out.nodeid = kFirstFileNode + static_cast<std::uint64_t>(found - files.begin());
                    out.attr = attr_of(out.nodeid);
                    reply_with(fd, in, out);
                } else {
                    reply(fd, in, ENOENT, nullptr, 0);
                }
                break;
            }
            case FUSE_GETATTR: {
                fuse_attr_out out{};
                out.attr = attr_of(in.nodeid);
                reply_with(fd, in, out);
                break;
            }
            case FUSE_SETATTR: {
                const auto set = argument_of<fuse_setattr_in>(arguments);
                ServedFile* file = file_of(in.nodeid);
                if (file != nullptr && (set.valid & FATTR_SIZE) != 0) {
                    file->bytes.resize(static_cast<std::size_t>(set.size));
                }
                fuse_attr_out out{};
                out.attr = attr_of(in.nodeid);
                reply_with(fd, in, out);
                break;
            }
            case FUSE_OPEN: {
                fuse_open_out out{};
                out.open_flags = FOPEN_DIRECT_IO;  // each read() and write() reaches the server
                reply_with(fd, in, out);
                break;
            }
            case FUSE_READ:
                read_file(fd, in, argument_of<fuse_read_in>(arguments));
                break;
            case FUSE_WRITE: {
                const auto written = argument_of<fuse_write_in>(arguments);
                ServedFile* file = file_of(in.nodeid);
                if (file == nullptr) {
                    reply(fd, in, EISDIR, nullptr, 0);
                    break;
                }
                const std::size_t end = static_cast<std::size_t>(written.offset + written.size);
                if (file->bytes.size() < end) file->bytes.resize(end);
                if (written.size > 0) {
                    std::memcpy(file->bytes.data() + static_cast<std::size_t>(written.offset),
                                arguments + sizeof written, written.size);
                }
                fuse_write_out out{};
                out.size = written.size;
                reply_with(fd, in, out);
                break;
            }
            case FUSE_FLUSH:
            case FUSE_RELEASE:
                reply(fd, in, 0, nullptr, 0);
                break;
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET:
            case FUSE_INTERRUPT:
                break;  // answered by no reply
            default:
                reply(fd, in, ENOSYS, nullptr, 0);
                break;
        }
    }
}

// NAME:SOURCE:LIMIT:AFTER, as the usage says; false if it is not that.
bool parse_file(const std::string& given, ServedFile& file) {
    const std::size_t first = given.find(':');
    const std::size_t last = given.rfind(':');
    const std::size_t middle = last == std::string::npos ? last : given.rfind(':', last - 1);
    if (first == std::string::npos || middle == std::string::npos || middle <= first) return false;
    file.name = given.substr(0, first);
    const std::string source = given.substr(first + 1, middle - first - 1);
    const std::string limit = given.substr(middle + 1, last - middle - 1);
    const std::string after = given.substr(last + 1);
    if (after != "eio" && after != "end" && after != "more") return false;
    file.fails = after == "eio";
    file.more = after == "more";
    char* limit_end = nullptr;
    file.limit = std::strtoull(limit.c_str(), &limit_end, 10);
    if (limit.empty() || *limit_end != '\0') return false;
    if (source != "-") {
        std::ifstream in(source, std::ios::binary);
        if (!in) return false;
        file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return true;
}

int status_of(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 2;
    for (; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
        ServedFile file;
        if (!parse_file(argv[arg], file)) {
            std::fprintf(stderr, "read-failing-fs: bad file %s\n", argv[arg]);
            return 2;
        }
        files.push_back(std::move(file));
    }
    if (argc < 3 || arg + 1 >= argc) {
        std::fprintf(
            stderr,
            "usage: read-failing-fs MOUNTPOINT NAME:SOURCE:LIMIT:eio|end|more ... -- COMMAND "
            "[ARG ...]\n");
        return 2;
    }
    const char* mountpoint = argv[1];
    const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd == -1) {
        std::perror("read-failing-fs: /dev/fuse");
        return kCannotMount;
    }
    const std::string options = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("read-failing-fs", mountpoint, "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        std::perror("read-failing-fs: mount");
        return kCannotMount;
    }
    const pid_t server = fork();
    if (server == -1) {
        std::perror("read-failing-fs: fork");
        return 1;
    }
    if (server == 0) {
        serve(fd);
        _exit(0);
    }
    const pid_t command = fork();
    if (command == -1) std::perror("read-failing-fs: fork");
    if (command == 0) {
        execvp(argv[arg + 1], argv + arg + 1);
        std::perror("read-failing-fs: exec");
        _exit(127);
    }
    int command_status = 1 << 8;  // exit status 1, should the command never start
    if (command > 0) waitpid(command, &command_status, 0);
    umount2(mountpoint, MNT_DETACH);
    close(fd);
    int server_status = 0;
    waitpid(server, &server_status, 0);
    return status_of(command_status);
}
