// close-failing-fs MOUNTPOINT COMMAND [ARG ...]
//
// Mounts at MOUNTPOINT a file system in user space that holds one file,
// "file": its writes succeed, and every close of it fails with EIO, as a
// network file system reports the errors of its write-back at the close.
// One more file can be made there under any name, whose closes fail too;
// it can be removed, or renamed over "file", which it then is.
// Runs COMMAND while it serves, unmounts, and ends with COMMAND's status.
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
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kCannotMount = 77;
constexpr std::uint64_t kRootNode = FUSE_ROOT_ID;
constexpr std::uint64_t kFileNode = 2;
constexpr std::uint64_t kMadeNode = 3;
constexpr std::uint32_t kMaxWrite = 128 * 1024;

// A request: its header and then its arguments; room for the largest write.
std::array<char, kMaxWrite + 64 * 1024> request;

struct Served {
    std::uint64_t file_size = 0;
    std::uint64_t made_size = 0;
    std::string made;           // the name of the file made, if one is
    bool renamed_over = false;  // "file" is the file made
    std::uint64_t& size_of(std::uint64_t node) { return node == kMadeNode ? made_size : file_size; }
};

fuse_attr attr_of(std::uint64_t node, Served& served) {
    fuse_attr attr{};
    attr.ino = node;
    attr.blksize = 4096;
    if (node == kRootNode) {
        attr.mode = S_IFDIR | 0755;
        attr.nlink = 2;
    } else {
        attr.mode = S_IFREG | 0666;
        attr.nlink = 1;
        attr.size = served.size_of(node);
    }
    return attr;
}

void reply(int fd, const fuse_in_header& in, int error, const void* out, std::size_t size) {
    std::array<char, sizeof(fuse_out_header) + sizeof(fuse_entry_out) + sizeof(fuse_init_out)>
        message{};
    const fuse_out_header header{static_cast<std::uint32_t>(sizeof(fuse_out_header) + size), -error,
                                 in.unique};
    std::memcpy(message.data(), &header, sizeof header);
    if (size > 0) std::memcpy(message.data() + sizeof header, out, size);
    if (write(fd, message.data(), header.len) != static_cast<ssize_t>(header.len)) {
        std::perror("close-failing-fs: reply");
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

// Answers the kernel's requests until the file system is unmounted.
void serve(int fd) {
    Served served;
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
                const std::string name = arguments;
                std::uint64_t node = 0;
                if (name == "file") node = served.renamed_over ? kMadeNode : kFileNode;
                if (!served.made.empty() && name == served.made) node = kMadeNode;
                if (in.nodeid == kRootNode && node != 0) {
                    fuse_entry_out out{};
                    out.nodeid = node;
                    out.attr = attr_of(node, served);
                    reply_with(fd, in, out);
                } else {
                    reply(fd, in, ENOENT, nullptr, 0);
                }
                break;
            }
            case FUSE_CREATE: {
                if (!served.made.empty() || served.renamed_over) {
                    reply(fd, in, ENOSPC, nullptr, 0);
                    break;
                }
                served.made = arguments + sizeof(fuse_create_in);
                struct {
                    fuse_entry_out entry;
                    fuse_open_out open;
                } out{};
                out.entry.nodeid = kMadeNode;
                out.entry.attr = attr_of(kMadeNode, served);
                out.open.open_flags = FOPEN_DIRECT_IO;
                reply_with(fd, in, out);
                break;
            }
            case FUSE_RENAME: {
                const char* from = arguments + sizeof(fuse_rename_in);
                const std::string to = from + std::strlen(from) + 1;
                if (served.made.empty() || served.made != from || to != "file") {
                    reply(fd, in, EXDEV, nullptr, 0);
                    break;
                }
                served.made.clear();
                served.renamed_over = true;
                reply(fd, in, 0, nullptr, 0);
                break;
            }
            case FUSE_UNLINK:
                if (served.made.empty() || served.made != arguments) {
                    reply(fd, in, ENOENT, nullptr, 0);
                    break;
                }
                served.made.clear();
                reply(fd, in, 0, nullptr, 0);
                break;
            case FUSE_GETATTR: {
                fuse_attr_out out{};
                out.attr = attr_of(in.nodeid, served);
                reply_with(fd, in, out);
                break;
            }
            case FUSE_SETATTR: {
                const auto set = argument_of<fuse_setattr_in>(arguments);
                if ((set.valid & FATTR_SIZE) != 0) served.size_of(in.nodeid) = set.size;
                fuse_attr_out out{};
                out.attr = attr_of(in.nodeid, served);
                reply_with(fd, in, out);
                break;
            }
            case FUSE_OPEN: {
                fuse_open_out out{};
                out.open_flags = FOPEN_DIRECT_IO;  // each write() reaches the server
                reply_with(fd, in, out);
                break;
            }
            case FUSE_WRITE: {
                const auto written = argument_of<fuse_write_in>(arguments);
                std::uint64_t& size = served.size_of(in.nodeid);
                size = std::max(size, written.offset + written.size);
                fuse_write_out out{};
                out.size = written.size;
                reply_with(fd, in, out);
                break;
            }
            case FUSE_FLUSH:  // close()
                reply(fd, in, EIO, nullptr, 0);
                break;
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

int status_of(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: close-failing-fs MOUNTPOINT COMMAND [ARG ...]\n");
        return 2;
    }
    const char* mountpoint = argv[1];
    const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd == -1) {
        std::perror("close-failing-fs: /dev/fuse");
        return kCannotMount;
    }
    const std::string options = "fd=" + std::to_string(fd) + ",rootmode=40000,user_id=0,group_id=0";
    if (mount("close-failing-fs", mountpoint, "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        std::perror("close-failing-fs: mount");
        return kCannotMount;
    }
    const pid_t server = fork();
    if (server == -1) {
        std::perror("close-failing-fs: fork");
        return 1;
    }
    if (server == 0) {
        serve(fd);
        _exit(0);
    }
    const pid_t command = fork();
    if (command == -1) std::perror("close-failing-fs: fork");
    if (command == 0) {
        execvp(argv[2], argv + 2);
        std::perror("close-failing-fs: exec");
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
