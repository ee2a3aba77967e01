#include "system/input_guard.hpp"

#include <sys/stat.h>

namespace molframe {

InputFiles::InputFiles(std::span<const std::string> inputs) {
    for (const std::string& input : inputs) {
        // The name given, and the file read when that is a symbolic link to it (one call for
        // the usual plain file: a batch may be given a million names).
        struct stat status {};
        if (::lstat(input.c_str(), &status) != 0) continue;
        files_.insert({status.st_dev, status.st_ino});
        if (S_ISLNK(status.st_mode) && ::stat(input.c_str(), &status) == 0) {
            files_.insert({status.st_dev, status.st_ino});
        }
    }
}

bool InputFiles::holds(const std::filesystem::path& path) const {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    return files_.count({status.st_dev, status.st_ino}) != 0;
}

}  // namespace molframe
