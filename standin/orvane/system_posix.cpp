// System calls on Linux.
#include "standin/orvane/system.h"

#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

namespace {

// The C library maps a block of a few megabytes afresh for each request, and gives the top of its heap back
// as soon as a large block there is freed. A plug-in that makes and frees such a block again and again then
// pays a page fault for every page of it every time, which costs more than the work. Fixed limits keep blocks
// up to 32 MiB, the most it allows, in the heap, and let 256 MiB of free space stay there for the next
// request: a drawing of 100,000 objects takes about half that, and destroying it must not hand it all back.
constexpr int kLargestHeapBlock = 32 << 20;
constexpr int kFreeSpaceKept = 256 << 20;

// Set as the host loads, before any plug-in allocates.
[[maybe_unused]] const bool heapKeepsFreedBlocks = [] {
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeSpaceKept);
    return true;
}();

} // namespace

namespace standin {

std::string programFolder() {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).remove_filename();
}

std::string modulePath(const std::string& name) { return programFolder() + name + ".so"; }

LoadedLibrary loadLibrary(const std::string& path) {
    void* const library = dlopen(path.c_str(), RTLD_NOW);
    if (!library) return {dlerror()};
    void* const address = dlsym(library, "ordinal1");
    // The search goes on into the libraries that this one imports, so the answer may be another's.
    Dl_info owner{};
    std::error_code ignored;
    const bool isOwn = dladdr(address, &owner) && std::filesystem::equivalent(owner.dli_fname, path, ignored);
    return {{}, isOwn ? reinterpret_cast<void (*)()>(address) : nullptr};
}

ExportedFunction findExport(const std::string& module, const char* name, int) {
    void* const library = dlopen(modulePath(module).c_str(), RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<ExportedFunction>(dlsym(library, name)) : nullptr;
}

int processNumber() { return getpid(); }

std::optional<std::string> makePrivateFolder() {
    std::error_code error;
    std::string path = std::filesystem::temp_directory_path(error) / "orvane-XXXXXX";
    if (error || !mkdtemp(path.data())) return std::nullopt;
    return path;
}

void removeFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace standin
