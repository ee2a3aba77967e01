#include "structure/crystal_symmetry.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <tuple>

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
                                      const std::string& sourceName,
                                      std::vector<std::string>& listed) {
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
        if (std::find(ops.begin(), ops.end(), op.wrap()) == ops.end()) {
            ops.push_back(op.wrap());
            listed.push_back(text);
        }
    }
    return ops;
}

/// Two operations of a list whose product the list does not hold.
struct MissingProduct {
    std::size_t first = 0;   ///< index of the operation applied second
    std::size_t second = 0;  ///< index of the operation applied first
    gemmi::Op product;
};

/// The first product of two operations of the list (translations within the cell) that the
/// list does not hold; std::nullopt when the list is a group.
std::optional<MissingProduct> firstMissingProduct(const std::vector<gemmi::Op>& ops) {
    for (std::size_t i = 0; i < ops.size(); ++i) {
        for (std::size_t j = 0; j < ops.size(); ++j) {
            const gemmi::Op product = (ops[i] * ops[j]).wrap();
            if (std::find(ops.begin(), ops.end(), product) == ops.end()) {
                return MissingProduct{i, j, product};
            }
        }
    }
    return std::nullopt;
}

/// The same operations, in any order.
bool sameOperations(std::vector<gemmi::Op> p, std::vector<gemmi::Op> q) {
    const auto order = [](const gemmi::Op& a, const gemmi::Op& b) {
        return std::tie(a.rot, a.tran) < std::tie(b.rot, b.tran);
    };
    std::sort(p.begin(), p.end(), order);
    std::sort(q.begin(), q.end(), order);
    return p == q;
}

/// The operations of a space group from gemmi's tables, the identity first.
std::vector<gemmi::Op> groupOperations(const gemmi::GroupOps& group) {
    std::vector<gemmi::Op> ops = {gemmi::Op::identity()};
    for (gemmi::Op op : group) addOnce(ops, op.wrap());
    return ops;
}

/// Operations of a space group and what named them ("Hall symbol -P 2ybc").
struct NamedGroup {
    std::vector<gemmi::Op> operations;  ///< empty when nothing named a group
    std::string name;
};

/// The group of the Hall symbol, else of the Hermann-Mauguin name (alpha and gamma choose
/// between hexagonal and rhombohedral axes), when either names one gemmi knows.
NamedGroup groupOfSymbols(const SymmetryTexts& symmetry, double alpha, double gamma,
                          bool hallFirst) {
    NamedGroup byName;
    if (!symmetry.hermannMauguin.empty()) {
        if (const gemmi::SpaceGroup* group =
                gemmi::find_spacegroup_by_name(symmetry.hermannMauguin, alpha, gamma)) {
            byName = {groupOperations(group->operations()),
                      "space group " + symmetry.hermannMauguin};
        }
    }
    if (!hallFirst && !byName.operations.empty()) return byName;
    // A Hall symbol with a change of basis, "(x,y,-x+z)", is passed over: gemmi reads that
    // operation without bounds on its numbers. Such settings come with their loop of operations.
    if (!symmetry.hall.empty() && symmetry.hall.find('(') == std::string::npos) {
        try {
            return {groupOperations(gemmi::symops_from_hall(symmetry.hall.c_str())),
                    "Hall symbol " + symmetry.hall};
        } catch (const std::exception&) {
            // Not a Hall symbol gemmi knows.
        }
    }
    return byName;
}

/// The operations named by the space-group texts (the Hermann-Mauguin name, the Hall symbol,
/// the number), with the note that says which named them; empty when none names a space group.
std::vector<gemmi::Op> namedOperations(const SymmetryTexts& symmetry, double alpha, double gamma,
                                       std::vector<std::string>& notes) {
    const auto from = [&](std::vector<gemmi::Op> ops, const std::string& what) {
        notes.push_back("no symmetry-operation loop: the operations of " + what);
        return ops;
    };
    NamedGroup named = groupOfSymbols(symmetry, alpha, gamma, false);
    if (!named.operations.empty()) return from(std::move(named.operations), named.name);
    if (!symmetry.number.empty()) {
        char* end = nullptr;
        const long number = std::strtol(symmetry.number.c_str(), &end, 10);
        const gemmi::SpaceGroup* group =
            *end == '\0' && number >= 1 && number <= 230
                ? gemmi::find_spacegroup_by_number(static_cast<int>(number))
                : nullptr;
        if (group != nullptr) {
            return from(groupOperations(group->operations()),
                        "space group number " + symmetry.number);
        }
    }
    return {};
}

/// "\"-x+1/2,y+1/2,-z+1/2\"": an operation of the loop as the file writes it.
std::string quotedOperation(const std::vector<std::string>& texts, std::size_t index) {
    // The identity is put first; a loop that lists it again names it as itself.
    const std::string text = index == 0 ? "x,y,z" : texts[index - 1];
    return "\"" + text + "\"";
}

}  // namespace

std::vector<gemmi::Op> spaceGroupOperations(const SymmetryTexts& symmetry, double alpha,
                                            double gamma, const std::string& sourceName,
                                            std::vector<std::string>& notes) {
    if (!symmetry.operations.empty()) {
        std::vector<std::string> listed;  // the loop's texts in the order of its operations
        std::vector<gemmi::Op> ops = loopOperations(symmetry.operations, sourceName, listed);
        const NamedGroup named = groupOfSymbols(symmetry, alpha, gamma, true);
        if (const auto missing = firstMissingProduct(ops)) {
            const std::string because =
                "the symmetry operations of the loop do not form a group: " +
                quotedOperation(listed, missing->first) + " after " +
                quotedOperation(listed, missing->second) + " gives " + missing->product.triplet() +
                ", which the loop lacks";
            if (named.operations.empty()) {
                throw ImportError(sourceName,
                                  because + ", and no space-group symbol names the group");
            }
            notes.push_back(because + "; the operations of the " + named.name + " used");
            return named.operations;
        }
        if (!named.operations.empty() && !sameOperations(ops, named.operations)) {
            notes.push_back("the symmetry-operation loop (" + std::to_string(ops.size()) +
                            " operations) differs from the " + named.name + " (" +
                            std::to_string(named.operations.size()) +
                            " operations); the loop kept");
        }
        return ops;
    }
    std::vector<gemmi::Op> ops = namedOperations(symmetry, alpha, gamma, notes);
    if (!ops.empty()) return ops;
    notes.push_back("no symmetry operations and no known space group: lattice translations only");
    return {gemmi::Op::identity()};
}

}  // namespace molframe
