// Number texts for molframe: what is kept, what is rounded, what is refused.
#include "import/number_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace molframe {
namespace {

TEST(NumberTextTest, KeepsWhatMolframeReadsRightAndRoundsTheRest) {
    const struct {
        std::string text;
        std::optional<std::string> written;
    } cases[] = {
        // fixed point read to the value meant: kept, uncertainty and all
        {"0.12345", "0.12345"},
        {"5.4307(1)", "5.4307(1)"},
        {"-0.5", "-0.5"},
        {"+.25", "+.25"},
        {"90", "90"},
        {"10.46890(10)", "10.46890(10)"},  // only a zero behind what molframe reads
        {"0.123450", "0.123450"},
        // cut where rounding is meant, or with digits molframe would warn of
        {"0.123456", "0.12346"},
        {"0.123451", "0.12345"},
        {"-0.00496(18)", "-0.0050"},
        {"12345670", std::nullopt},
        {"0.1234567(8)", "0.12346"},
        // exponents: molframe reads no exponent
        {"1.2345e-05", "0.00001"},
        {"1.00000e1", "10.0000"},
        {"1.2E+2(3)", "120.000"},
        {"-2.5e-1", "-0.2500"},
        {"0e-999", "0.00000"},
        // no number: left for molframe to say so
        {"?", "?"},
        {"abc", "abc"},
        {"nan", "nan"},
        {"1.2e", "1.2e"},
        // no 7-character form
        {"12345678", std::nullopt},
        {"1e9", std::nullopt},
        {"1.0e-7", std::nullopt},
        {"-0.000001", std::nullopt},
        {"1e400", std::nullopt},
        {"1e-400", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(numberTextForMolframe(c.text), c.written) << c.text;
}

TEST(NumberTextTest, AValueWithoutASevenCharacterFormIsRefusedByItsItem) {
    ImportedStructure structure;
    structure.sourceName = "x.cif";
    structure.blockName = "b";
    structure.cellTexts = {"10", "10", "10", "90", "90", "90"};
    structure.sites.push_back({"C1", "C", "0.5", "2e-9", "0.5", "", ""});
    try {
        withMolframeNumbers(structure);
        FAIL() << "no error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(),
                  "x.cif: data_b: _atom_site_fract_y of C1 \"2e-9\" cannot be written in the 7 "
                  "characters that molframe reads");
    }
    structure.sites[0].y = "0.5";
    structure.cellTexts[2] = "1.0E8";
    try {
        withMolframeNumbers(structure);
        FAIL() << "no error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(),
                  "x.cif: data_b: _cell_length_c \"1.0E8\" cannot be written in the 7 "
                  "characters that molframe reads");
    }
}

}  // namespace
}  // namespace molframe
