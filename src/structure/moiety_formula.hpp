// The moiety formula a structure file states (_chemical_formula_moiety), read as CIF writers
// write it, and compared with the formulas of the molecules found.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace molframe {

/// The distinct formulas of the moiety formula's components, in Hill order, in the order of
/// the text. Components are separated by commas; each is element symbols with counts
/// ("C7 H8"), with a whole multiplier before it ("2(C7 H8)", "2 C7 H8") or after its brackets
/// ("(C6 H6 O2)3"), and charges ("+",
/// "2-", "(C4 H12 N)+") as writers give them; brackets group, a number right after a closing
/// bracket multiplies the group ("Cu(H2 O)6 2+"). A component with a fractional multiplier or
/// count, or one that cannot be read, is left out.
std::vector<std::string> moietyComponents(std::string_view moiety);

/// The differences between the moiety formula's components and the formulas found (Hill
/// order): "moiety formula lists C4 H10 O; not found" for the components found in no molecule
/// or network, "found C2 H2, not in the moiety formula" for formulas found that it does not
/// list, several formulas of either kind separated by ", "; nothing when they agree or the
/// moiety formula is empty.
std::vector<std::string> moietyCheck(std::string_view moiety, std::span<const std::string> found);

}  // namespace molframe
