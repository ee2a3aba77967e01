#include "structure/gzip_text.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace molframe {

namespace {

/// A zlib stream that reads gzip members (window bits 15 + 16), ended on every way out.
struct GzipStream {
    z_stream stream{};
    bool open = false;
    GzipStream() { open = inflateInit2(&stream, 15 + 16) == Z_OK; }
    ~GzipStream() {
        if (open) inflateEnd(&stream);
    }
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;
};

}  // namespace

bool isGzipData(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
           static_cast<unsigned char>(data[1]) == 0x8b;
}

std::optional<std::string> gunzipText(std::string_view data, std::string& problem) {
    GzipStream gzip;
    if (!gzip.open) {
        problem = "the gzip data cannot be uncompressed: zlib did not start";
        return std::nullopt;
    }
    z_stream& stream = gzip.stream;
    // zlib counts in unsigned int: the input is handed over in pieces of at most 1 GiB.
    constexpr std::size_t piece = std::size_t(1) << 30;
    const auto* next = reinterpret_cast<const Bytef*>(data.data());
    std::size_t left = data.size();
    // A CIF compresses about fourfold: room for that first, doubled as it fills.
    std::string text(std::max<std::size_t>(4 * data.size(), 4096), '\0');
    std::size_t size = 0;
    int status = Z_OK;
    while (true) {
        if (stream.avail_in == 0 && left > 0) {
            const std::size_t take = std::min(left, piece);
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = static_cast<uInt>(take);
            next += take;
            left -= take;
        }
        if (size == text.size()) text.resize(2 * text.size());
        const std::size_t room = std::min(text.size() - size, piece);
        stream.next_out = reinterpret_cast<Bytef*>(text.data() + size);
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        size += room - stream.avail_out;
        if (status == Z_STREAM_END) {
            // Another member may follow, as `cat a.gz b.gz` makes.
            if (stream.avail_in == 0 && left == 0) break;
            if (inflateReset(&stream) != Z_OK) break;
            continue;
        }
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && left == 0) break;
        if (status != Z_OK && status != Z_BUF_ERROR) break;
    }
    if (status == Z_STREAM_END) {
        text.resize(size);
        return text;
    }
    if (status == Z_OK || status == Z_BUF_ERROR) {
        problem = "the gzip data end before their end";
    } else {
        problem = std::string("the gzip data are corrupt: ") +
                  (stream.msg != nullptr ? stream.msg : "zlib error " + std::to_string(status));
    }
    return std::nullopt;
}

}  // namespace molframe
