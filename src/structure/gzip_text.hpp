// Gzip-compressed text (RFC 1952), as public collections ship their CIFs (".cif.gz"),
// uncompressed in memory with zlib.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace molframe {

/// True when the data begin with gzip's magic bytes 1F 8B.
bool isGzipData(std::string_view data);

/// The uncompressed text of gzip data, every member of it one after the other (as `zcat`
/// gives it). Nothing, with the problem in `problem` ("the gzip data end before their end",
/// "the gzip data are corrupt: ..."), when the data do not uncompress whole.
std::optional<std::string> gunzipText(std::string_view data, std::string& problem);

}  // namespace molframe
