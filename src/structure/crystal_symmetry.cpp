#include "structure/crystal_symmetry.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace molframe {

namespace {

/// The largest whole number in the rotation part of a lattice symmetry. The cells of structure
/// files give -1, 0 and 1 (2 in a few settings); the bound keeps the products of operations and
/// their determinants far inside an int.
constexpr int largestRotationEntry = 8;

/// The longest operation text, and the most digits of a number in it, that are read: an
/// operation such as "-x+1/2,y+1/2,-z+1/2" is short, and its numbers are small. Within these
/// bounds gemmi's reader cannot overflow.
constexpr std::size_t longestOperation = 256;
constexpr std::size_t mostDigits = 3;

/// A rotation part of small whole numbers with determinant +1 or -1: a lattice symmetry.
bool isCrystallographic(const gemmi::Op& op) {
    for (const auto& row : op.rot) {
        for (const int element : row) {
            if (element % gemmi::Op::DEN != 0) return false;
            if (std::abs(element) > largestRotationEntry * gemmi::Op::DEN) return false;
        }
    }
    return std::abs(op.det_rot()) == gemmi::Op::DEN * gemmi::Op::DEN * gemmi::Op::DEN;
}

/// Why gemmi's reader is not given the operation text, or "" when it may read it.
std::string unreadableBecause(const std::string& text) {
    if (text.size() > longestOperation) {
        return "longer than " + std::to_string(longestOperation) + " characters";
    }
    std::size_t digits = 0;
    for (const char c : text) {
        digits = std::isdigit(static_cast<unsigned char>(c)) != 0 ? digits + 1 : 0;
        if (digits > mostDigits)
            return "a number of more than " + std::to_string(mostDigits) + " digits";
    }
    return "";
}

void addOnce(std::vector<gemmi::Op>& ops, const gemmi::Op& op) {
    if (std::find(ops.begin(), ops.end(), op) == ops.end()) ops.push_back(op);
}

/// The operation text with each decimal number ("0.5", ".25", "0.3333") written as the
/// fraction of 24ths it stands for, which gemmi's reader takes ("12/24"); a decimal that is no
/// whole number of 24ths is left as written, for the reader to refuse.
std::string withFractions(const std::string& text) {
    std::string written;
    for (std::size_t i = 0; i < text.size();) {
        const bool startsNumber = std::isdigit(static_cast<unsigned char>(text[i])) != 0 ||
                                  (text[i] == '.' && i + 1 < text.size() &&
                                   std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0);
        if (!startsNumber) {
            written += text[i++];
            continue;
        }
        const std::size_t end = text.find_first_not_of("0123456789.", i);
        const std::string number = text.substr(i, end == std::string::npos ? end : end - i);
        i = end == std::string::npos ? text.size() : end;
        const double twentyFourths = std::strtod(number.c_str(), nullptr) * gemmi::Op::DEN;
        const double whole = std::round(twentyFourths);
        // a number too large for its digits to be read stays as written, to be refused
        if (number.find('.') == std::string::npos || !(std::abs(twentyFourths - whole) <= 0.05) ||
            !(std::abs(whole) < 1.0e6)) {
            written += number;
        } else {
            written +=
                std::to_string(static_cast<long>(whole)) + "/" + std::to_string(gemmi::Op::DEN);
        }
    }
    return written;
}

/// The operations of the loop, read and checked, the identity first.
std::vector<gemmi::Op> loopOperations(const std::vector<std::string>& texts,
                                      const std::string& sourceName) {
    std::vector<gemmi::Op> ops = {gemmi::Op::identity()};
    for (const std::string& text : texts) {
        const std::string written = withFractions(text);
        if (const std::string why = unreadableBecause(written); !why.empty()) {
            throw ImportError(sourceName,
                              "symmetry operation \"" + text + "\" cannot be read: " + why);
        }
        gemmi::Op op;
        try {
            op = gemmi::parse_triplet(written);
        } catch (const std::exception& error) {
            throw ImportError(
                sourceName, "symmetry operation \"" + text + "\" cannot be read: " + error.what());
        }
        if (!isCrystallographic(op)) {
            throw ImportError(sourceName, "symmetry operation \"" + text +
                                              "\" is not a crystallographic symmetry operation");
        }
        addOnce(ops, op.wrap());
    }
    return ops;
}

/// Adds every product of two operations until the list is a group. Returns how many were
/// added; throws ImportError when the group would exceed any space group, or a product is no
/// lattice symmetry (its rotation grows: the operations generate no finite group).
std::size_t closeUnderProducts(std::vector<gemmi::Op>& ops, const std::string& sourceName) {
    const std::size_t listed = ops.size();
    const auto add = [&](const gemmi::Op& product) {
        const bool lattice = isCrystallographic(product);
        if (lattice) addOnce(ops, product);
        if (!lattice || ops.size() > spaceGroupOrderLimit) {
            throw ImportError(sourceName,
                              "the symmetry operations do not close into a space group");
        }
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            add(ops[i] * ops[j]);
            add(ops[j] * ops[i]);
        }
    }
    return ops.size() - listed;
}

/// The operations of a space group from gemmi's tables, the identity first.
std::vector<gemmi::Op> groupOperations(const gemmi::GroupOps& group) {
    std::vector<gemmi::Op> ops = {gemmi::Op::identity()};
    for (const gemmi::Op op : group) addOnce(ops, op);
    return ops;
}

/// The operations named by the space-group texts, with the note that says which named them;
/// empty when none names a space group.
std::vector<gemmi::Op> namedOperations(const SymmetryTexts& symmetry, double alpha, double gamma,
                                       std::vector<std::string>& notes) {
    const auto from = [&](const gemmi::GroupOps& group, const std::string& what) {
        notes.push_back("no symmetry-operation loop: the operations of " + what);
        return groupOperations(group);
    };
    if (!symmetry.hermannMauguin.empty()) {
        if (const gemmi::SpaceGroup* group =
                gemmi::find_spacegroup_by_name(symmetry.hermannMauguin, alpha, gamma)) {
            return from(group->operations(), "space group " + symmetry.hermannMauguin);
        }
    }
    // A Hall symbol with a change of basis, "(x,y,-x+z)", is passed over: gemmi reads that
    // operation without bounds on its numbers. Such settings come with their loop of operations.
    if (!symmetry.hall.empty() && symmetry.hall.find('(') == std::string::npos) {
        try {
            return from(gemmi::symops_from_hall(symmetry.hall.c_str()),
                        "Hall symbol " + symmetry.hall);
        } catch (const std::exception&) {
            // Not a Hall symbol gemmi knows: try the number.
        }
    }
    if (!symmetry.number.empty()) {
        char* end = nullptr;
        const long number = std::strtol(symmetry.number.c_str(), &end, 10);
        const gemmi::SpaceGroup* group =
            *end == '\0' && number >= 1 && number <= 230
                ? gemmi::find_spacegroup_by_number(static_cast<int>(number))
                : nullptr;
        if (group != nullptr) {
            return from(group->operations(), "space group number " + symmetry.number);
        }
    }
    return {};
}

}  // namespace

std::vector<gemmi::Op> spaceGroupOperations(const SymmetryTexts& symmetry, double alpha,
                                            double gamma, const std::string& sourceName,
                                            std::vector<std::string>& notes) {
    if (!symmetry.operations.empty()) {
        std::vector<gemmi::Op> ops = loopOperations(symmetry.operations, sourceName);
        if (const std::size_t added = closeUnderProducts(ops, sourceName); added > 0) {
            notes.push_back(std::to_string(added) + " symmetry operation" +
                            (added == 1 ? "" : "s") + " added that the loop left out");
        }
        return ops;
    }
    std::vector<gemmi::Op> ops = namedOperations(symmetry, alpha, gamma, notes);
    if (!ops.empty()) return ops;
    notes.push_back("no symmetry operations and no known space group: lattice translations only");
    return {gemmi::Op::identity()};
}

}  // namespace molframe
