/*
 * Writes the run's molecule for other tools: an XYZ comment line of key="value" items, a splice
 * that puts that line into an XYZ text, and an SD record. Both the bonds and the SD atoms come
 * from the same per-atom element list, which follows the order of the run's type symbols. Nothing
 * here is cached, so bondsOfRun runs findBonds anew on each call, and sdRecordOfRun calls it once
 * more.
 */
#include "draw/molecule_files.hpp"

#include "structure/elements.hpp"
#include "structure/sd_file.hpp"
#include "system/printable_text.hpp"

namespace molframe {

namespace {

/// The value in double quotes, printable, with " and \ escaped.
std::string quotedValue(std::string_view value) {
    // The backslash goes in before printableText runs, so a"b becomes "a\"b".
    std::string escaped;
    for (const char c : value) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "\"" + printableText(escaped) + "\"";
}

std::vector<gemmi::El> elementsOfRun(const FinishedRun& run) {
    std::vector<gemmi::El> elements;
    // One element per type symbol and in the same order, so index i here goes with run.position[i]
    // in findBonds.
    for (const std::string& type : run.typeSymbol) elements.push_back(elementOfTypeSymbol(type));
    return elements;
}

}  // namespace

std::string xyzCommentLine(const MoleculeNaming& naming, bool leftHanded) {
    // An empty name is not a number, so it never comes out as a bare molecule= with nothing after
    // it.
    const bool isNumber = !naming.molecule.empty() &&
                          naming.molecule.find_first_not_of("0123456789") == std::string::npos;
    // Only a name made of digits alone goes in bare: "12" gives molecule=12, while "1a" gives
    // molecule="1a" and "" gives molecule="asymmetric unit".
    const std::string molecule =
        isNumber ? naming.molecule
                 : quotedValue(naming.molecule.empty() ? "asymmetric unit" : naming.molecule);
    const char* frame =
        leftHanded ? "VL VS VV, left-handed, the mirror image" : "VL VS VV, right-handed";
    return "structure=" + quotedValue(naming.structure) + " molecule=" + molecule +
           " formula=" + quotedValue(naming.formula) + " frame=" + quotedValue(frame);
}

std::string withXyzComment(std::string_view xyz, std::string_view comment) {
    const std::size_t first = xyz.find('\n');
    if (first == std::string_view::npos) return std::string(xyz);
    // The search for the second newline starts after the first one, so a text of one line, or of
    // none, comes back unchanged.
    const std::size_t second = xyz.find('\n', first + 1);
    if (second == std::string_view::npos) return std::string(xyz);
    // For "3\n\nC 0 0 0\n" the positions are first = 1 and second = 2, which gives "3\n" + comment
    // + "\nC 0 0 0\n"; whatever the old second line held is dropped.
    std::string text(xyz.substr(0, first + 1));
    text += comment;
    text += xyz.substr(second);
    return text;
}

std::vector<Bond> bondsOfRun(const FinishedRun& run) {
    return findBonds(run.position, elementsOfRun(run));
}

std::string sdRecordOfRun(const FinishedRun& run, const MoleculeNaming& naming,
                          std::vector<std::pair<std::string, std::string>> fields) {
    SdMolecule molecule;
    molecule.name =
        naming.structure + (naming.molecule.empty() ? "" : " molecule " + naming.molecule);
    for (const gemmi::El element : elementsOfRun(run)) {
        // gemmi::El::X, the element of a type symbol that names none, becomes "*" rather than X's
        // symbol.
        molecule.elements.push_back(element == gemmi::El::X ? "*" : elementSymbol(element));
    }
    molecule.position = run.position;
    molecule.bonds = bondsOfRun(run);
    molecule.fields = std::move(fields);
    return sdRecord(molecule);
}

}  // namespace molframe
