// Input guard: the files a batch reads, known by identity, so that no result ever replaces or
// removes one of them, whatever names lead to it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <utility>

namespace molframe {

/// The input files, each by its device and inode: the file read and, when the name given is a
/// symbolic link, that link too.
class InputFiles {
  public:
    explicit InputFiles(std::span<const std::string> inputs);

    /// True when writing or removing the path would touch an input: the entry at the path (a
    /// symbolic link there not followed, since a rename or unlink replaces the link itself) is
    /// an input file, another name of one, or a link given as an input.
    bool holds(const std::filesystem::path& path) const;

  private:
    std::set<std::pair<dev_t, ino_t>> files_;
};

}  // namespace molframe
