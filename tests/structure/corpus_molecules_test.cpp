// The molecules of every corpus structure that gemmi reads: grown without error, each atom once,
// written as valid CIF, and read by molframe with the distances that gemmi computes from the
// original file. molframe's reading is taken from its atom listing, not from "mc.xyz": the
// frame of a linear or a highly symmetric molecule has no three orthogonal axes to keep
// distances by.
#include <gtest/gtest.h>
#include <gemmi/cif.hpp>
#include <gemmi/elem.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/unitcell.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "import/molecule_import.hpp"
#include "import/structure_layout.hpp"
#include "structure/element_symbols.hpp"
#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"
#include "support/scratch.hpp"
#include "tables/run_data.hpp"

namespace molframe {
namespace {

namespace cif = gemmi::cif;
using molframe::test::Scratch;

std::string testName(const std::string& file) {
    std::string name = std::filesystem::path(file).stem();
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

/// The atoms' places computed by gemmi from the texts of the original file: its numbers, the
/// atom's symmetry operation, its cell.
gemmi::UnitCell cellOf(const ImportedStructure& structure) {
    std::array<double, 6> cell{};
    for (std::size_t k = 0; k < 6; ++k) cell[k] = cif::as_number(structure.cellTexts[k]);
    return gemmi::UnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
}

std::vector<gemmi::Position> placesByGemmi(const ImportedStructure& structure,
                                           const Molecule& molecule) {
    const gemmi::UnitCell unitCell = cellOf(structure);
    std::vector<gemmi::Position> places;
    for (const MoleculeAtom& atom : molecule.atoms) {
        const ImportedSite& site = structure.sites[atom.site];
        const std::array<double, 3> fract = atom.operation.apply_to_xyz(
            {cif::as_number(site.x), cif::as_number(site.y), cif::as_number(site.z)});
        places.push_back(unitCell.orthogonalize(gemmi::Fractional(fract[0], fract[1], fract[2])));
    }
    return places;
}

/// The indices of the atoms that molframe reads (the first 300), in the order of its atom
/// listing: grouped by type symbol (its first 4 characters) in the order of
/// first appearance.
std::vector<std::size_t> molframeOrder(const ImportedStructure& written) {
    const std::size_t count = std::min(written.sites.size(), std::size_t(siteCapacity));
    std::vector<std::string> groups;
    std::vector<std::size_t> groupOf(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string type = written.sites[i].typeSymbol.substr(0, 4);
        const auto found = std::find(groups.begin(), groups.end(), type);
        groupOf[i] = static_cast<std::size_t>(found - groups.begin());
        if (found == groups.end()) groups.push_back(type);
    }
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t p, std::size_t q) { return groupOf[p] < groupOf[q]; });
    return order;
}

/// The atoms as molframe read them: the fractional coordinates of the atom listing of "at.dat"
/// (after the cell record, one record a line: I4, X, 3F10.5, ...), in the cell.
std::vector<gemmi::Position> placesOfListing(const std::string& report, std::size_t count,
                                             const gemmi::UnitCell& cell) {
    std::vector<gemmi::Position> places;
    const std::vector<std::string> lines = molframe::test::linesOf(report);
    for (std::size_t i = 1; i <= count && i < lines.size(); ++i) {
        const std::string& line = lines[i];
        places.push_back(cell.orthogonalize(gemmi::Fractional(std::stod(line.substr(5, 10)),
                                                              std::stod(line.substr(15, 10)),
                                                              std::stod(line.substr(25, 10)))));
    }
    return places;
}

/// gemmi's covalent radius of the atom's element.
double radiusOf(const ImportedStructure& structure, const MoleculeAtom& atom) {
    const std::string& type = structure.sites[atom.site].typeSymbol;
    const std::string element = elementSymbolOf(type);
    return gemmi::Element(element.empty() ? type : element).covalent_r();
}

/// Reads the text as a CIF with gemmi; throws on any error.
void readAsCif(const std::string& text) {
    cif::read_memory(text.data(), text.size(), "at.cif");
}

class CorpusMoleculesTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusMoleculesTest, MoleculesOrANetworkWithTheDistancesOfTheCrystal) {
    const std::string name = GetParam();
    const std::string text = molframe::test::readFile(molframe::test::corpusPath(name));
    std::optional<ImportedStructure> structure;
    try {
        structure = importStructure(text, name, std::nullopt);
    } catch (const ImportError&) {
        // Only a file that gemmi cannot read is refused.
        EXPECT_ANY_THROW(readAsCif(text));
        return;
    }
    EXPECT_NO_THROW(readAsCif(formatStructureFile(*structure)));

    CrystalMolecules found;
    ASSERT_NO_THROW(found = findMolecules(*structure, name));
    ASSERT_FALSE(found.molecules.empty() && found.networks.empty());

    for (std::size_t k = 0; k < found.molecules.size(); ++k) {
        SCOPED_TRACE("molecule " + std::to_string(k + 1));
        const Molecule& molecule = found.molecules[k];
        const std::vector<gemmi::Position> crystal = placesByGemmi(*structure, molecule);
        double closest = INFINITY;
        for (std::size_t i = 0; i < crystal.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                closest = std::min(closest, crystal[i].dist(crystal[j]));
            }
        }
        EXPECT_GT(closest, sameAtomDistance);
        // A molecule not marked as holding alternatives holds no two atoms closer than
        // overlapFraction of their covalent radii, by gemmi's places and radii.
        double closestOverlap = INFINITY;
        for (std::size_t i = 0; i < crystal.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                const double limit = overlapFraction * (radiusOf(*structure, molecule.atoms[i]) +
                                                        radiusOf(*structure, molecule.atoms[j]));
                const double distance = crystal[i].dist(crystal[j]);
                if (distance < limit) closestOverlap = std::min(closestOverlap, distance);
            }
        }
        if (molecule.closest) {
            EXPECT_NEAR(molecule.closest->distance, closestOverlap, 1e-9);
        } else {
            EXPECT_EQ(closestOverlap, INFINITY);
        }

        const ImportedStructure written = moleculeStructure(*structure, molecule, k + 1);
        const std::string atCif = formatStructureFile(written);
        EXPECT_NO_THROW(readAsCif(atCif));
        Scratch dir;
        dir.write("at.cif", atCif);
        dir.write("kesp.dat", formatSelectAllFile(written.sites.size()));
        ASSERT_EQ(molframe::test::runMolframeIn(dir.path()).status, 0);
        const std::vector<std::size_t> order = molframeOrder(written);
        const std::vector<gemmi::Position> read =
            placesOfListing(dir.read("at.dat"), order.size(), cellOf(*structure));
        ASSERT_EQ(read.size(), order.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < read.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                const double want = crystal[order[i]].dist(crystal[order[j]]);
                worst = std::max(worst, std::abs(read[i].dist(read[j]) - want));
            }
        }
        EXPECT_LE(worst, 5e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusMoleculesTest,
                         ::testing::ValuesIn(molframe::test::corpusStructureNames()),
                         [](const auto& info) { return testName(info.param); });

}  // namespace
}  // namespace molframe
