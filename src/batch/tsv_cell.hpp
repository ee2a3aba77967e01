// Cells of summary.tsv: any text as one field that neither breaks the table nor acts in a
// spreadsheet, and back.
#pragma once

#include <string>
#include <string_view>

namespace molframe {

/// A text as a field of summary.tsv: a backslash as "\\", a tab, line feed and carriage return
/// as "\t", "\n", "\r", every other byte a terminal or an XML reader would act on (control
/// characters, DEL, C1 controls, bytes that are not UTF-8) as "\xHH", as PostgreSQL's text
/// format writes them. A text cell (not `numeric`) that starts with "=", "+", "-", "@" or "'"
/// gets a "'" in front, so that a spreadsheet takes it as text, not as a formula; numbers are
/// left as they are.
std::string tsvCell(std::string_view text, bool numeric);

/// The text of a field of tsvCell: the escapes read back and, in a text cell, the "'" put in
/// front taken away. A backslash that starts no escape stays as it is.
std::string textOfTsvCell(std::string_view cell, bool numeric);

}  // namespace molframe
