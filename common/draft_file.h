// A file written under a name of its own beside its target, which takes the target's place only once all of
// it is written: a failed or refused export leaves what was there.
#pragma once

#include "common/files.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

class DraftFile {
public:
    // A target that is no regular file, as a pipe or a device, is written straight: it cannot be replaced,
    // and a reader may be waiting at it. A link stays a link, and the file that it names is replaced, or made
    // when there is none yet.
    explicit DraftFile(const std::string& target) : target(target) {
        namespace fs = std::filesystem;
        std::error_code error;
        if (fs::is_symlink(target, error)) {
            fs::path named = fs::canonical(target, error);
            if (error) named = fs::path(target).parent_path() / fs::read_symlink(target, error);
            if (!error) this->target = named.string();
        }
        const fs::file_status status = fs::status(this->target, error);
        isStraight = namesADevice(this->target) || (fs::exists(status) && !fs::is_regular_file(status));
        isReadOnly = !isStraight && fs::exists(status) && !isWritable(this->target);
    }
    DraftFile(const DraftFile&) = delete;
    DraftFile& operator=(const DraftFile&) = delete;
    ~DraftFile() { discard(); }

    // Where the writer writes; empty when no draft could be made (errno says why). A file that may not be
    // written is not replaced either, as a write straight to it would fail.
    const std::string& open() {
        if (isStraight) return path = target;
        if (isReadOnly) {
            errno = EACCES;
            return path;
        }
        const auto seed =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        for (unsigned long long attempt = 0; attempt < kAttempts; ++attempt) {
            const std::string name = target + '.' + std::to_string((seed + attempt) % kNameRange) + ".draft";
            // Made here and nowhere else, so that no other file of that name is overwritten or removed.
            const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, kReadWrite);
            if (descriptor >= 0) {
                ::close(descriptor);
                return path = name;
            }
            if (errno != EEXIST) break;
        }
        return path;
    }

    // The draft takes the target's place; false leaves the target as it was, and the draft goes.
    [[nodiscard]] bool commit() {
        if (isStraight || path.empty()) return !path.empty();
        if (!replaceTarget()) return false;
        path.clear();
        return true;
    }

    void discard() {
        if (!isStraight && !path.empty()) std::remove(path.c_str());
        path.clear();
    }

    // Whether the name is that of a pipe, which is written straight and cannot go back to what it has sent.
    static bool namesAPipe(const std::string& name) {
#ifdef _WIN32
        // Pipes are named in the device space only; the file system takes them for missing files.
        std::string start = name.substr(0, 9);
        for (char& letter : start)
            if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
        return start == "\\\\.\\pipe\\" || start == "//./pipe/";
#else
        std::error_code error;
        return std::filesystem::is_fifo(name, error);
#endif
    }

private:
    static constexpr unsigned long long kAttempts = 100;
    static constexpr unsigned long long kNameRange = 1000000;
    // Tried as a writer would, changing nothing: the owner's and the run-time library's rules both count.
    static bool isWritable(const std::string& name) {
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_APPEND);
        if (descriptor < 0) return false;
        ::close(descriptor);
        return true;
    }

#ifdef _WIN32
    static constexpr int kReadWrite = _S_IREAD | _S_IWRITE; // the run-time library takes no other bits

    // Names in the device space (\\.\pipe\..., \\.\COM10) and the devices that every folder holds,
    // whatever their extension (NUL, con.txt, LPT1), are no files, though std::filesystem may take them for
    // missing ones.
    static bool namesADevice(const std::string& name) {
        if (name.starts_with("\\\\.\\") || name.starts_with("//./")) return true;
        const std::size_t start = name.find_last_of("\\/:") + 1; // npos + 1 is 0
        std::string stem = name.substr(start, name.find('.', start) - start);
        while (stem.ends_with(' ')) stem.pop_back();
        for (char& letter : stem)
            if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (stem == "NUL" || stem == "CON" || stem == "PRN" || stem == "AUX") return true;
        return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
               stem[3] <= '9';
    }
#else
    static constexpr int kReadWrite = 0666;                        // as the umask allows
    static bool namesADevice(const std::string&) { return false; } // devices are no regular files here
#endif

    // Names go to the run-time library as they came, in the narrow character set in which the draft was made:
    // std::filesystem would read them otherwise on Windows, and miss a name that holds a letter beyond ASCII.
#ifdef _WIN32
    // There rename does not replace a file: the target steps aside, under a name beside the draft's, and
    // comes back should the draft not take its place.
    bool replaceTarget() const {
        if (std::rename(path.c_str(), target.c_str()) == 0) return true;
        const std::string aside = path + ".old";
        if (std::rename(target.c_str(), aside.c_str()) != 0) return false;
        if (std::rename(path.c_str(), target.c_str()) != 0) {
            std::rename(aside.c_str(), target.c_str());
            return false;
        }
        std::remove(aside.c_str());
        if (std::filesystem::exists(aside)) { // a read-only file is removed only once it may be written
            _chmod(aside.c_str(), kReadWrite);
            std::remove(aside.c_str());
        }
        return true;
    }
#else
    bool replaceTarget() const { return std::rename(path.c_str(), target.c_str()) == 0; }
#endif

    std::string target;
    std::string path;
    bool isStraight = false;
    bool isReadOnly = false;
};
