// Printable text: names (of files, folders, atoms) made safe for a terminal, a table line and an
// XML document, whatever bytes they hold.
#pragma once

#include <string>
#include <string_view>

namespace molframe {

/// The text with every byte that a terminal or an XML reader would take for something other
/// than a printable character written as "\xHH" (upper-case hex), as molframe's own messages
/// write them: control characters (tab and line feed among them), DEL, the C1 controls
/// U+0080 to U+009F and bytes that are not part of well-formed UTF-8. Other UTF-8 characters
/// are kept ("Müller" stays as it is).
std::string printableText(std::string_view text);

}  // namespace molframe
