// Selection control file: flags and range from "kesp.dat", the SelectionSpec and the echo.
#include "prep/selection.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "prep/prep_support.hpp"
#include "record/failure.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

/// A run with the given groups, a control file holding controlText and an empty report.
struct SelectionRun {
    // Declared before control so it is initialized first: members are built in declaration order,
    // and control is built from controlText.
    std::string controlText;
    std::unique_ptr<RunData> run;
    // Its name, kesp.dat, opens every failure message checked below.
    RecordFile control;
    RecordFile report;

    SelectionRun(const std::vector<int32_t>& groupSizes, const std::string& text)
        : controlText(text),
          run(test::runWithGroups(groupSizes)),
          control("kesp.dat", controlText),
          report("at.dat") {}

    /// Reads the selection and returns the report's text.
    std::string readAndEcho() {
        // readSelection reads the flags, and in range mode the range, from control into
        // run->selection and run->atoms, then writes the echo to report.
        readSelection(*run, control, report);
        return report.text();
    }
};

/// What the selection leaves behind besides the echo.
struct SpecRead {
    // Sum of the flag digits read, e.g. 2 + 0 + 3 = 5 for 203; 0 leads to range mode.
    int32_t flagSum;
    int32_t rangeFirst;  // 0 in flag mode: the range is not read
    int32_t rangeLast;
    int32_t recordsRead;  // records of "kesp.dat" consumed
};

struct SelectionCase {
    std::string name;
    std::vector<int32_t> groupSizes;
    std::string control;  // content of "kesp.dat"
    std::string echo;     // the whole report written
    SpecRead read;
};

/// Names the case by its row name in test listings and failure messages.
void PrintTo(const SelectionCase& row, std::ostream* out) {
    *out << row.name;
}

class SelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTest, FillsTheSpecAndEchoes) {
    const SelectionCase& c = GetParam();
    SelectionRun s(c.groupSizes, c.control);
    EXPECT_EQ(s.readAndEcho(), c.echo);
    EXPECT_EQ(s.run->selection.flagSum, c.read.flagSum);
    EXPECT_EQ(s.run->selection.rangeFirst, c.read.rangeFirst);
    EXPECT_EQ(s.run->selection.rangeLast, c.read.rangeLast);
    // recordsRead tells how far the read went: in these cases, one flag record alone in flag mode,
    // and at least one more record for the range in range mode.
    EXPECT_EQ(s.control.recordsRead(), c.read.recordsRead);
}

// The echo is an empty line, then in 5 columns the group count, each group size and the atom
// total, ten integers to a line with an empty line before each. Range mode adds the two bounds to
// the integers; flag mode adds the flags read from flagCount columns, blanks as 0. One record is
// taken even with one group. A zero second bound or a slash makes the first value a count: 5 0
// gives 1 to 5, and 0 0 or a lone slash gives 1 to 0. Bounds are never swapped or clipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionTest,
    ::testing::Values(
        SelectionCase{"RangeExampleZeroFlags",
                      {6, 5, 8},
                      "00000000000\n5 0\n",
                      "\n    3    6    5    8   19    1    5\n",
                      {0, 1, 5, 2}},
        SelectionCase{"RangeExampleBlankFlags",
                      {6, 5, 8},
                      "\n5 0\n",
                      "\n    3    6    5    8   19    1    5\n",
                      {0, 1, 5, 2}},
        SelectionCase{
            "FlagExample", {3, 4}, "101\n", "\n    2    3    4    7\n101\n", {2, 0, 0, 1}},
        SelectionCase{"OneGroupConsumesFirstRecord",
                      {5},
                      "x-+9 junk\n2 4\n",
                      "\n    1    5    5    2    4\n",
                      {0, 2, 4, 2}},
        SelectionCase{"NoAtoms", {0}, "1111\n0 0\n", "\n    1    0    0    1    0\n", {0, 1, 0, 2}},
        SelectionCase{"OneDigitIgnoresRangeRecord",
                      {3, 4},
                      "001\n2 5\n",
                      "\n    2    3    4    7\n001\n",
                      {1, 0, 0, 1}},
        SelectionCase{"FlagColumnsPastTheLastAtomIgnored",
                      {3, 4},
                      "010abc\n",
                      "\n    2    3    4    7\n010\n",
                      {1, 0, 0, 1}},
        SelectionCase{"DigitsAboveOneEchoedAsRead",
                      {3, 4},
                      "203\n",
                      "\n    2    3    4    7\n203\n",
                      {5, 0, 0, 1}},
        SelectionCase{"ShortFlagRecordReadsBlanks",
                      {3, 4},
                      "1\n",
                      "\n    2    3    4    7\n100\n",
                      {1, 0, 0, 1}},
        SelectionCase{"RangeZeroZeroSelectsNone",
                      {6, 5, 8},
                      "0\n0 0\n",
                      "\n    3    6    5    8   19    1    0\n",
                      {0, 1, 0, 2}},
        SelectionCase{"RangeThreeToSeven",
                      {6, 5, 8},
                      "0\n3 7\n",
                      "\n    3    6    5    8   19    3    7\n",
                      {0, 3, 7, 2}},
        SelectionCase{"RangeSevenToThreeNotSwapped",
                      {6, 5, 8},
                      "0\n7 3\n",
                      "\n    3    6    5    8   19    7    3\n",
                      {0, 7, 3, 2}},
        SelectionCase{"RangeWithCommaOverBlankAndFollowingRecords",
                      {6, 5, 8},
                      "0\n\n 4,\n\n 9\nx\n",
                      "\n    3    6    5    8   19    4    9\n",
                      {0, 4, 9, 5}},
        SelectionCase{"RangeOutsideTableEchoedAsRead",
                      {6, 5, 8},
                      "0\n-2 400\n",
                      "\n    3    6    5    8   19   -2  400\n",
                      {0, -2, 400, 2}},
        SelectionCase{"SlashAfterOneBoundIsCountThenZero",
                      {6, 5, 8},
                      "0\n5 / 9\n",
                      "\n    3    6    5    8   19    1    5\n",
                      {0, 1, 5, 2}},
        SelectionCase{"SlashAloneSelectsNone",
                      {6, 5, 8},
                      "0\n/\n",
                      "\n    3    6    5    8   19    1    0\n",
                      {0, 1, 0, 2}},
        SelectionCase{"SevenGroupsRangeEchoOnTwoLines",
                      {1, 1, 1, 1, 1, 1, 2},
                      "000000\n2 3\n",
                      "\n    7    1    1    1    1    1    1    2    8    2\n\n    3\n",
                      {0, 2, 3, 2}},
        SelectionCase{"NineGroupsFlagEchoOnTwoLines",
                      {1, 1, 1, 1, 1, 1, 1, 1, 1},
                      "10000001\n",
                      "\n    9    1    1    1    1    1    1    1    1    1\n\n    9\n10000001\n",
                      {2, 0, 0, 1}}),
    [](const auto& info) { return info.param.name; });

// Groups of 85 and 2 give flagCount 85. The first record supplies 80 columns, so its 81st
// character 7 is never read, and the second supplies 5. That gives flags 1, 2 and 9 and a sum of
// 12; each record's used columns are echoed on their own line.
TEST(SelectionFlagsTest, MoreThanEightyFlagsOverTwoRecords) {
    const std::string first = std::string("1").append(78, '0') + "27";  // column 81 is ignored
    SelectionRun s({85, 2}, first + "\n00009xyz\n3 4\n");
    EXPECT_EQ(s.readAndEcho(), "\n    2   85    2   87\n" + first.substr(0, 80) + "\n00009\n");
    EXPECT_EQ(s.run->selection.flagSum, 1 + 2 + 9);
    EXPECT_EQ(s.control.recordsRead(), 2);
    EXPECT_EQ(s.run->atoms.selectFlag[0], 1);
    EXPECT_EQ(s.run->atoms.selectFlag[79], 2);
    EXPECT_EQ(s.run->atoms.selectFlag[84], 9);
}

// The flag record covers atoms 1 to 3; atoms 4 to 7 of the last group are set to 0, and entry 7,
// past the 7 atoms, keeps its 7.
TEST(SelectionFlagsTest, FlagsOfTheLastGroupAreZero) {
    SelectionRun s({3, 4}, "120\n");
    std::fill(s.run->atoms.selectFlag.begin(), s.run->atoms.selectFlag.end(),
              7);  // whatever the column held before
    s.readAndEcho();
    const std::vector<int32_t> flags(s.run->atoms.selectFlag.begin(),
                                     s.run->atoms.selectFlag.begin() + 8);
    EXPECT_EQ(flags, (std::vector<int32_t>{1, 2, 0, 0, 0, 0, 0, 7}));
}

// Chosen atoms: any set, the last group's atoms too, flagged without reading "kesp.dat"; the
// echo carries a flag for every atom.
TEST(ChosenAtomsTest, FlagsExactlyTheChosenAtomsOfEveryGroup) {
    SelectionRun s({3, 4}, "");
    std::fill(s.run->atoms.selectFlag.begin(), s.run->atoms.selectFlag.end(), 7);
    const std::vector<int32_t> chosen = {7, 1, 5, 0, 8, 5};  // 0 and 8 are no atoms
    // chooseAtoms flags atoms 1, 5 and 7 once each, ignoring 0 and 8 outside 1 to 7 and the
    // repeated 5, so flagSum is 3. It sets everyAtomFlagged, and the echo has a digit for each of
    // the 7 atoms.
    chooseAtoms(*s.run, chosen, s.report);
    EXPECT_EQ(s.report.text(), "\n    2    3    4    7\n1000101\n");
    EXPECT_EQ(s.control.recordsRead(), 0);
    EXPECT_EQ(s.run->selection.flagSum, 3);
    EXPECT_TRUE(s.run->selection.everyAtomFlagged);
    const std::vector<int32_t> flags(s.run->atoms.selectFlag.begin(),
                                     s.run->atoms.selectFlag.begin() + 8);
    EXPECT_EQ(flags, (std::vector<int32_t>{1, 0, 0, 0, 1, 0, 1, 7}));
}

TEST(SelectionFlagsTest, RangeModeLeavesEveryFlagZero) {
    SelectionRun s({3, 4}, "000\n2 6\n");
    // Range mode sets the flags of all 7 atoms to 0, clearing whatever they held.
    std::fill(s.run->atoms.selectFlag.begin(), s.run->atoms.selectFlag.end(), 7);
    s.readAndEcho();
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(s.run->atoms.selectFlag[i], 0) << i;
}

// 25 type symbols of 12 atoms each fill the table: 288 flags over four records, an echo of
// 27 integers over three lines, each after an empty line.
TEST(SelectionFlagsTest, FullTableWithManyGroups) {
    // flagCount is 24 × 12 = 288, so the records hold 80, 80, 80 and 48 flags; the first and last
    // flags give flagSum 1 + 3 = 4.
    std::vector<int32_t> sizes(25, 12);
    std::string flags(288, '0');
    flags[0] = '1';
    flags[287] = '3';
    const std::string records = flags.substr(0, 80) + "\n" + flags.substr(80, 80) + "\n" +
                                flags.substr(160, 80) + "\n" + flags.substr(240) + "\n";
    SelectionRun s(sizes, records);

    std::string tally = "\n   25";
    for (int32_t i = 1; i <= 25; ++i) {
        tally += "   12";
        // A break after the 9th size, which is the 10th integer counting the group count, and
        // after the 19th size; the 27 integers fall 10, 10 and 7 to a line.
        if (i % 10 == 9) tally += "\n\n";
    }
    tally += "  300\n";
    EXPECT_EQ(s.readAndEcho(), tally + records);
    EXPECT_EQ(s.run->selection.flagSum, 4);
    EXPECT_EQ(s.control.recordsRead(), 4);
}

/// Groups whose last group follows `flags` atoms, `atoms` in all.
std::vector<int32_t> groupsFlagging(int32_t flags, int32_t atoms) {
    // A single group has no flags, since flagCount counts the atoms of every group but the last.
    if (flags == 0) return {atoms};
    return {flags, atoms - flags};
}

TEST(FlagRecordCountTest, ExactlyTheRecordsTheFlagReadTakes) {
    // Records of zeros: one more and the range read takes zeros, one fewer and the flag read
    // takes the range record; with exactly flagRecordCount the range 1 to n comes back.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1},   {0, 80},    {0, 300},   {78, 79},   {79, 80},   {80, 81},   {80, 160},
        {81, 82}, {159, 160}, {160, 161}, {161, 162}, {240, 241}, {241, 300}, {299, 300}};
    for (const auto& [flags, atoms] : cases) {
        // The control holds exactly that many records of 80 zeros, then the range 1 to atoms.
        // Getting that range back with one record more read shows the count matches what
        // readSelection consumes.
        const int32_t records = flagRecordCount(flags);
        std::string control;
        for (int32_t k = 0; k < records; ++k) control.append(80, '0').append(1, '\n');
        control.append("1 ").append(std::to_string(atoms)).append(1, '\n');
        SelectionRun s(groupsFlagging(flags, atoms), control);
        s.readAndEcho();
        EXPECT_EQ(s.run->selection.flagSum, 0) << flags;
        EXPECT_EQ(s.run->selection.rangeFirst, 1) << flags;
        EXPECT_EQ(s.run->selection.rangeLast, atoms) << flags;
        EXPECT_EQ(s.control.recordsRead(), records + 1) << flags;
    }
}

TEST(FlagRecordCountTest, OnePerEightyFlagsAndOneForNone) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1},   {1, 1},   {79, 1},  {80, 1},
                                                 {81, 2},  {160, 2}, {161, 3}, {240, 3},
                                                 {241, 4}, {299, 4}, {300, 4}};
    // One record for each started 80 flags, and at least one: 81 flags need 2, and 0 flags still
    // need 1.
    for (const auto& [flags, records] : cases) EXPECT_EQ(flagRecordCount(flags), records) << flags;
}

struct FailureCase {
    std::string name;
    std::vector<int32_t> groupSizes;
    std::string control;
    std::string cause;  // the diagnostic after "<file>, "
};

/// Names the case by its row name in test listings and failure messages.
void PrintTo(const FailureCase& row, std::ostream* out) {
    *out << row.name;
}

class SelectionFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SelectionFailureTest, EndsTheRun) {
    const FailureCase& c = GetParam();
    SelectionRun s(c.groupSizes, c.control);
    try {
        readSelection(*s.run, s.control, s.report);
        FAIL() << "the run went on";
    } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.message(), "kesp.dat, " + c.cause);
    }
    // The report stays empty: no echo is written when the read fails, however far it got.
    EXPECT_EQ(s.report.text(), "");
}

// Records are counted from 1, and blank records count: in 000, 5, blank, the read for the second
// bound hits the end at record 4. A bad integer names the text read and the column where it
// starts, as 5.0 at column 3 of 2 5.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionFailureTest,
    ::testing::Values(
        FailureCase{"EmptyFileFlagMode", {3, 4}, "", "record 1: end of file"},
        FailureCase{"EmptyFileOneGroup", {5}, "", "record 1: end of file"},
        FailureCase{"EndBeforeSecondFlagRecord",
                    {85, 2},
                    std::string(80, '0') + "\n",
                    "record 2: end of file"},
        FailureCase{"EndBeforeRange", {3, 4}, "000\n", "record 2: end of file"},
        FailureCase{"EndBeforeSecondBound", {3, 4}, "000\n5\n\n", "record 4: end of file"},
        FailureCase{
            "LetterInFlagColumn", {3, 4}, "1x0\n", "record 1: bad integer \"x\" in column 2"},
        FailureCase{"SignInFlagColumn", {3, 4}, "10-\n", "record 1: bad integer \"-\" in column 3"},
        FailureCase{"RangeNotAnInteger",
                    {3, 4},
                    "000\n2 5.0\n",
                    "record 2: bad integer \"5.0\" in column 3"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace molframe
