#include "tools/text_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace molframe::tools {

namespace {

namespace fs = std::filesystem;

/// Writes the text to the temporary file; the cause in `cause` on failure.
bool writeTemporary(const fs::path& temporary, const std::string& text, std::string& cause) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        cause = std::strerror(errno);
        return false;
    }
    const std::size_t put = std::fwrite(text.data(), 1, text.size(), file);
    const int writeError = errno;
    if (std::fclose(file) != 0 || put != text.size()) {
        cause = std::strerror(put != text.size() ? writeError : errno);
        return false;
    }
    return true;
}

void removeAll(std::span<const fs::path> paths) {
    for (const fs::path& path : paths) {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

}  // namespace

std::optional<std::string> readTextFile(const std::string& path, std::string& cause) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        cause = "is a directory";
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        cause = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        cause = std::strerror(error);
        return std::nullopt;
    }
    return text;
}

bool writeFilesAllOrNothing(std::span<const FileText> files, std::string& message) {
    std::vector<fs::path> temporaries;
    std::string cause;
    for (const FileText& file : files) {
        fs::path temporary = file.path;
        temporary += ".part-" + std::to_string(::getpid());
        temporaries.push_back(temporary);
        if (writeTemporary(temporary, file.text, cause)) continue;
        removeAll(temporaries);
        message = file.path.string() + ": cannot write: " + cause;
        return false;
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
        std::error_code code;
        fs::rename(temporaries[k], files[k].path, code);
        if (!code) continue;
        removeAll(std::span(temporaries).subspan(k));
        message = files[k].path.string() + ": cannot write: " + code.message();
        return false;
    }
    return true;
}

}  // namespace molframe::tools
