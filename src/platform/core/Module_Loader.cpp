#include "platform/core/Module_Loader.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <QCryptographicHash>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned Native_Machine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned Native_Machine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned Native_Machine = EM_386;
#elif defined(__arm__)
constexpr unsigned Native_Machine = EM_ARM;
#elif defined(__riscv)
constexpr unsigned Native_Machine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr unsigned Native_Machine = EM_PPC64;
#elif defined(__s390x__)
constexpr unsigned Native_Machine = EM_S390;
#elif defined(__loongarch__)
constexpr unsigned Native_Machine = EM_LOONGARCH;
#else
#error "the ELF machine of this processor is not known here"
#endif

constexpr unsigned char Native_Class = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char Native_Data = __BYTE_ORDER == __LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;
// Shared objects carry about a dozen program headers; far more is no module of ours.
constexpr unsigned Most_Program_Headers = 256;
// The largest module file read into memory: ours are a few megabytes, a sanitizer build's some tens.
constexpr uint64_t Largest_Module = uint64_t(512) << 20;
#ifndef MFD_EXEC
constexpr unsigned MFD_EXEC = 0x0010U; // older headers: a memory file whose contents may be run
#endif

bool Fail(std::string *error, const std::string &why)
{
    if (error)
        *error = why;
    return false;
}

/** Reads exactly size bytes at offset; false when the file ends first or cannot be read. */
bool Read_At(int fd, off_t offset, void *buffer, size_t size)
{
    auto *out = static_cast<char *>(buffer);
    while (size > 0) {
        const ssize_t got = pread(fd, out, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        offset += got;
        size -= size_t(got);
    }
    return true;
}

/** Whether [offset, offset + length) lies within a file of file_size bytes. */
bool Within(uint64_t offset, uint64_t length, uint64_t file_size)
{
    return offset <= file_size && length <= file_size - offset;
}

std::string Cut_Short(uint64_t file_size)
{
    return G("文件不完整(只有 ") + std::to_string(file_size) + G(" 字节),可能没有复制完");
}

std::string Not_A_Module() { return G("它不是本机可以载入的程序模块"); }

bool Is_Native_Shared_Object(const ElfW(Ehdr) & header)
{
    return header.e_ident[EI_CLASS] == Native_Class && header.e_ident[EI_DATA] == Native_Data &&
           header.e_ident[EI_VERSION] == EV_CURRENT && header.e_type == ET_DYN && header.e_machine == Native_Machine &&
           header.e_version == EV_CURRENT && header.e_phentsize == sizeof(ElfW(Phdr));
}

/** Whether every segment's bytes lie within the file and the loader finds what it links by. */
bool Segments_Within(int fd, const ElfW(Ehdr) & header, uint64_t file_size, std::string *error)
{
    const unsigned count = header.e_phnum;
    if (count == 0 || count > Most_Program_Headers)
        return Fail(error, Not_A_Module());
    if (!Within(header.e_phoff, uint64_t(count) * sizeof(ElfW(Phdr)), file_size))
        return Fail(error, Cut_Short(file_size));
    std::vector<ElfW(Phdr)> segments(count);
    if (!Read_At(fd, off_t(header.e_phoff), segments.data(), count * sizeof(ElfW(Phdr))))
        return Fail(error, Cut_Short(file_size));
    bool loads = false, dynamic = false;
    for (const ElfW(Phdr) & segment : segments) {
        if (!Within(segment.p_offset, segment.p_filesz, file_size))
            return Fail(error, Cut_Short(file_size));
        if (segment.p_type == PT_LOAD && segment.p_filesz > segment.p_memsz)
            return Fail(error, Not_A_Module());
        loads = loads || segment.p_type == PT_LOAD;
        dynamic = dynamic || segment.p_type == PT_DYNAMIC;
    }
    return loads && dynamic ? true : Fail(error, Not_A_Module());
}

/** The section table comes last in the file: when it is there too, nothing was cut off. */
bool Sections_Within(const ElfW(Ehdr) & header, uint64_t file_size, std::string *error)
{
    if (header.e_shoff == 0)
        return true;
    const uint64_t entries = header.e_shnum != 0 ? header.e_shnum : 1; // 0: the count is in entry 0
    return Within(header.e_shoff, entries * header.e_shentsize, file_size) || Fail(error, Cut_Short(file_size));
}

/** The running executable's folder; "" when the system does not say (no module is looked for elsewhere). */
std::filesystem::path Executable_Folder()
{
    std::error_code ignored;
    // A replaced executable reads as "<path> (deleted)": its folder is still the program's.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return executable.is_absolute() ? executable.parent_path() : std::filesystem::path();
}

/** Opens the module file for reading; a pipe does not keep it waiting. */
int Open_Module(const std::filesystem::path &path, std::string *error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int why = errno;
        Fail(error, (why == ENOENT ? G("找不到文件 ") : G("无法打开文件 ")) + Files::From_Native(path) + " (" +
                        Codec::From_Utf8(std::strerror(why)) + ")");
    }
    return fd;
}

/** A memory file to copy the module into, named by its path (as the process's maps then show it). */
int Memory_File(const std::filesystem::path &path)
{
    // A system that makes memory files not executable by default asks for this flag; an older
    // kernel does not know it, and its memory files are executable.
    const int fd = memfd_create(path.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
    return fd >= 0 || errno != EINVAL ? fd : memfd_create(path.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
}

/** -1 with the reason, closing the descriptor given. */
int Refuse(std::string *error, const std::string &why, int to_close = -1)
{
    if (to_close >= 0)
        close(to_close);
    Fail(error, why);
    return -1;
}

/**
 * Copies the regular file into a memory file that can no longer change, the SHA-256 of what was
 * copied into digest (lowercase hex); -1 and error on failure. What the file holds is read once:
 * it may change after, the copy does not.
 */
int Sealed_Copy(int file, const std::filesystem::path &path, std::string &digest, std::string *error)
{
    struct stat status
    {
    };
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
        return Refuse(error, G("它不是普通文件"));
    if (uint64_t(status.st_size) > Largest_Module)
        return Refuse(error, Not_A_Module());
    const int copy = Memory_File(path);
    if (copy < 0)
        return Refuse(error, G("无法建立内存文件 (") + Codec::From_Utf8(std::strerror(errno)) + ")");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> buffer(size_t(1) << 16);
    for (uint64_t left = uint64_t(status.st_size); left > 0;) {
        const ssize_t got = read(file, buffer.data(), size_t(std::min<uint64_t>(left, buffer.size())));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Refuse(error, G("无法读取文件"), copy);
        if (got == 0)
            break; // cut while read: the checks of the copy say so
        hash.addData(QByteArrayView(buffer.data(), got));
        if (!Files::Write_All(copy, std::string_view(buffer.data(), size_t(got))))
            return Refuse(error, G("内存不足，无法读入模块"), copy);
        left -= uint64_t(got);
    }
    if (fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return Refuse(error, G("无法封存模块的内存副本"), copy);
    digest = hash.result().toHex().toStdString();
    return copy;
}

/** Whether the copy holds the bytes the build made. */
bool Made_By_This_Build(const std::string &digest, std::string_view recorded, std::string *error)
{
    return (!recorded.empty() && digest == recorded) ||
           Fail(error, G("它的内容与本程序构建时的不同：可能已损坏、没有复制完，或属于另一个版本的程序，"
                         "请重新启动程序，仍不行请重新安装"));
}

/** The dynamic loader's last complaint, GBK. */
std::string Loader_Error()
{
    const char *why = dlerror();
    return Codec::From_Utf8(why ? why : "dlopen");
}

/** Links the checked copy through its descriptor, so the bytes checked are the ones loaded. */
void *Link(int fd, std::string *error)
{
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        Fail(error, Loader_Error());
    return library;
}

/** Whether the module serves the contract version this program speaks. */
bool Serves(void *library, const Module_Loader::Contract &contract, std::string *error)
{
    const auto *version = static_cast<const unsigned *>(dlsym(library, std::string(contract.version_symbol).c_str()));
    if (version && *version == contract.version)
        return true;
    const std::string versions =
        version ? G(",模块版本 ") + std::to_string(*version) + G(",程序版本 ") + std::to_string(contract.version)
                : std::string();
    return Fail(error, G("它属于另一个版本的程序") + versions + G(",请重新启动程序"));
}

} // namespace

namespace Module_Loader {

bool Is_Whole_Module(int fd, std::string *error)
{
    struct stat status
    {
    };
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return Fail(error, G("它不是普通文件"));
    const uint64_t file_size = uint64_t(status.st_size);
    ElfW(Ehdr) header {};
    const size_t have = size_t(std::min<uint64_t>(file_size, sizeof header));
    if (have < SELFMAG)
        return Fail(error, Cut_Short(file_size));
    if (!Read_At(fd, 0, &header, have))
        return Fail(error, G("无法读取文件"));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return Fail(error, Not_A_Module());
    if (have < sizeof header)
        return Fail(error, Cut_Short(file_size));
    if (!Is_Native_Shared_Object(header))
        return Fail(error, Not_A_Module());
    return Segments_Within(fd, header, file_size, error) && Sections_Within(header, file_size, error);
}

std::optional<void *> Load(const Contract &contract, std::string *error)
{
    const std::filesystem::path folder = Executable_Folder();
    if (folder.empty()) {
        Fail(error, G("找不到程序所在的文件夹"));
        return std::nullopt;
    }
    const std::filesystem::path path = folder / contract.file_name;
    const int file = Open_Module(path, error);
    if (file < 0)
        return std::nullopt;
    std::string digest;
    const int fd = Sealed_Copy(file, path, digest, error);
    close(file);
    if (fd < 0)
        return std::nullopt;
    // The build's digest is asked last, so that a module cut short is refused as such.
    void *library =
        Is_Whole_Module(fd, error) && Made_By_This_Build(digest, contract.digest, error) ? Link(fd, error) : nullptr;
    // The dynamic loader knows a module by the name it was opened under, "/proc/self/fd/N", and
    // gives that module to whoever opens the same name again: the descriptor stays open while the
    // module is loaded, so no other module is ever opened under its name.
    if (!library)
        close(fd);
    if (!library || !Serves(library, contract, error))
        return std::nullopt;
    void *entry = dlsym(library, std::string(contract.entry_symbol).c_str());
    if (!entry) {
        Fail(error, G("缺少入口 ") + std::string(contract.entry_symbol));
        return std::nullopt;
    }
    return entry;
}

} // namespace Module_Loader
