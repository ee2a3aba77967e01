/*
 * Writes one molecule as an SD record: a three-line header, a V2000 or V3000 connection table, "M
 * END", the data items and "$$$$". sdRecord chooses the table from the atom and bond counts, and
 * oneLine keeps free text from adding lines to the record.
 */
#include "structure/sd_file.hpp"

#include <cstdio>

namespace molframe {

namespace {

/// The text on one line: line ends and other control characters become blanks.
std::string oneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        // Bytes below 0x20 and DEL become blanks; bytes from 0x80 up are kept, so UTF-8 text
        // passes through.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return line;
}

/// A line of the form, formatted.
template <class... Values>
std::string formatted(const char* form, Values... values) {
    // snprintf writes at most 159 characters and the terminating zero into this buffer.
    char line[160];
    std::snprintf(line, sizeof line, form, values...);
    return line;
}

/// The counts line, atom block and bond block of the V2000 table.
std::string v2000Table(const SdMolecule& molecule) {
    // Each count gets three columns, which hold at most 999; that is why sdRecord uses this table
    // only up to 999 atoms and bonds.
    std::string text = formatted("%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n",
                                 molecule.elements.size(), molecule.bonds.size());
    for (std::size_t i = 0; i < molecule.elements.size(); ++i) {
        const auto& [x, y, z] = molecule.position[i];
        text += formatted("%10.4f%10.4f%10.4f %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", x, y, z,
                          molecule.elements[i].c_str());
    }
    for (const Bond& bond : molecule.bonds) {
        // Molfiles count atoms from 1, hence the +1: a bond between atoms 0 and 2 is written "  1
        // 3  8".
        text +=
            formatted("%3zu%3zu%3d  0  0  0  0\n", bond.first + 1, bond.second + 1, anyBondType);
    }
    return text;
}

/// The same as a V3000 table, for molecules the V2000 counts cannot hold.
std::string v3000Table(const SdMolecule& molecule) {
    // In V3000 the header counts are zeros and the real counts go in the COUNTS line, which has no
    // column width.
    std::string text = "  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n";
    text +=
        formatted("M  V30 COUNTS %zu %zu 0 0 0\n", molecule.elements.size(), molecule.bonds.size());
    text += "M  V30 BEGIN ATOM\n";
    for (std::size_t i = 0; i < molecule.elements.size(); ++i) {
        const auto& [x, y, z] = molecule.position[i];
        text += formatted("M  V30 %zu %s %.4f %.4f %.4f 0\n", i + 1, molecule.elements[i].c_str(),
                          x, y, z);
    }
    text += "M  V30 END ATOM\nM  V30 BEGIN BOND\n";
    for (std::size_t k = 0; k < molecule.bonds.size(); ++k) {
        const Bond& bond = molecule.bonds[k];
        text += formatted("M  V30 %zu %d %zu %zu\n", k + 1, anyBondType, bond.first + 1,
                          bond.second + 1);
    }
    return text + "M  V30 END BOND\nM  V30 END CTAB\n";
}

}  // namespace

std::string sdRecord(const SdMolecule& molecule) {
    std::string text = oneLine(molecule.name) + "\n  molframe\n\n";
    const bool fitsV2000 = molecule.elements.size() <= 999 && molecule.bonds.size() <= 999;
    text += fitsV2000 ? v2000Table(molecule) : v3000Table(molecule);
    text += "M  END\n";
    for (const auto& [name, value] : molecule.fields) {
        // Each data item is its name line, one value line and an empty line that ends it.
        text += "> <" + oneLine(name) + ">\n" + oneLine(value) + "\n\n";
    }
    return text + "$$$$\n";
}

}  // namespace molframe
