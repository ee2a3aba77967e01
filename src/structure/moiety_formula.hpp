// The moiety formula a structure file states (_chemical_formula_moiety), read as CIF writers
// write it, and compared with the formulas of the molecules and networks found.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace molframe {

/// One component of a moiety formula.
struct MoietyComponent {
    std::string formula;    ///< one of it, in Hill order: "C7 H8"
    bool optional = false;  ///< a fractional multiplier or count: a part present in some cells
    bool operator==(const MoietyComponent&) const = default;
};

/// The distinct components of the moiety formula in the order of the text; std::nullopt when a
/// component cannot be read. Components are separated by commas; each is element symbols with
/// counts ("C7 H8"), with a multiplier before it ("2(C7 H8)", "2 C7 H8", "n(C2 H4)") or after
/// its brackets ("(C6 H6 O2)3", "(C12 H30 N2 2+)n"), and charges ("+", "2-", "(C4 H12 N)+") as
/// writers give them; brackets group, a number right after a closing bracket multiplies the
/// group ("Cu(H2 O)6 2+"); quotes are passed over ("6H2 O'"). A component with a fractional
/// multiplier or count ("0.5(C H2 Cl2)") is optional. Empty for an empty text.
std::optional<std::vector<MoietyComponent>> moietyComponents(std::string_view moiety);

/// A formula found in a structure, to be compared with the moiety formula.
struct FoundFormula {
    std::string formula;   ///< Hill order
    bool network = false;  ///< the formula unit of a network: authors write it times a whole number
};

/// What the moiety formula says of the formulas found.
struct MoietyCheck {
    /// "" when the file states no moiety formula, else "agrees" when every formula found is a
    /// component and every component that is not optional is found, "differs" when not, "not
    /// understood" when it cannot be read (moietyComponents).
    std::string word;
    /// For each formula found: "agrees" when it is a component (a network's when a component is
    /// it times a whole number), else "differs"; each "" or "not understood" as `word` is.
    std::vector<std::string> perFormula;
    /// "moiety formula lists C4 H10 O; not found" for the components that are not optional
    /// found nowhere, "found C2 H2, not in the moiety formula" for formulas found that it does
    /// not list, several of either kind separated by ", "; "moiety formula not understood: <text>"
    /// when it cannot be read. Empty when it agrees or is not stated.
    std::vector<std::string> differences;
};

/// The moiety formula compared with the formulas found.
MoietyCheck checkMoiety(std::string_view moiety, std::span<const FoundFormula> found);

}  // namespace molframe
