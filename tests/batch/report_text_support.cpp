/*
 * Reads pieces of a finished run's texts back for tests: the three extents from the report's axis
 * lines, and the atom count and comment line of an XYZ text. Each function slices the whole text
 * by line breaks as string_views and copies only the piece it returns. A shared trimming helper
 * strips spaces, tabs and carriage returns, so texts with CRLF line ends read the same.
 */
#include "batch/report_text_support.hpp"

namespace molframe::test {

namespace {

// A text of blanks only, such as " \r", gives an empty view rather than a negative-length slice.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::array<std::string, 3>> extentsOfReport(std::string_view report) {
    constexpr std::array<std::string_view, 3> axes = {" A  VL = ", " A  VS = ", " A  VV = "};
    std::array<std::string, 3> extents;
    std::array<bool, 3> found{};
    while (!report.empty()) {
        const std::size_t end = report.find('\n');
        const std::string_view line = report.substr(0, end);
        for (std::size_t k = 0; k < axes.size(); ++k) {
            // The length check makes sure columns 11 to 19 exist before they are compared;
            // found[k] keeps the first matching line of each axis and ignores any later one.
            if (!found[k] && line.size() >= 19 && line.substr(10, 9) == axes[k]) {
                extents[k] = std::string(trimmed(line.substr(0, 10)));
                found[k] = true;
            }
        }
        // A last line without a line break ends the scan after it has been checked.
        if (end == std::string_view::npos) break;
        report.remove_prefix(end + 1);
    }
    if (!found[0] || !found[1] || !found[2]) return std::nullopt;
    return extents;
}

std::optional<std::string> atomsOfXyz(std::string_view xyz) {
    const std::string_view count = trimmed(xyz.substr(0, xyz.find('\n')));
    if (count.empty()) return std::nullopt;
    return std::string(count);
}

std::string withoutXyzComment(std::string_view xyz) {
    const std::size_t first = xyz.find('\n');
    // With no first break, second is npos too. Otherwise "3\nname\nC 0 0 0" keeps "3\n" and joins
    // it to "\nC 0 0 0", giving "3\n\nC 0 0 0".
    const std::size_t second = first == std::string_view::npos ? first : xyz.find('\n', first + 1);
    if (second == std::string_view::npos) return std::string(xyz);
    return std::string(xyz.substr(0, first + 1)) + std::string(xyz.substr(second));
}

std::string xyzComment(std::string_view xyz) {
    const std::size_t first = xyz.find('\n');
    if (first == std::string_view::npos) return "";
    const std::size_t second = xyz.find('\n', first + 1);
    // With no second break, the npos length takes the rest of the text as the comment.
    return std::string(
        xyz.substr(first + 1, second == std::string_view::npos ? second : second - first - 1));
}

}  // namespace molframe::test
