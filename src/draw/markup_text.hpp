// Texts inside the pictures' SVG and the report page's HTML.
#pragma once

#include <string>
#include <string_view>

namespace molframe {

/// The text with &, <, >, " and ' written as character references: safe as element content
/// and inside a quoted attribute value of SVG and HTML alike. Never fails.
std::string escapeMarkup(std::string_view text);

}  // namespace molframe
