// The space group's operations from the symmetry texts of a structure file.
#include "structure/crystal_symmetry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace molframe {
namespace {

/// The operations as sorted triplets, for comparing sets.
std::vector<std::string> triplets(const std::vector<gemmi::Op>& ops) {
    std::vector<std::string> texts;
    for (const gemmi::Op& op : ops) texts.push_back(op.triplet());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The angles default to a right-angled cell; only RhombohedralNameByTheCellAngles passes others,
// where they choose between 18 and 6 operations for R -3. The name x.cif opens every error message
// checked below.
std::vector<gemmi::Op> operationsOf(const SymmetryTexts& symmetry, std::vector<std::string>& notes,
                                    double alpha = 90.0, double gamma = 90.0) {
    return spaceGroupOperations(symmetry, alpha, gamma, "x.cif", notes);
}

/// The symmetry texts of a file with only a symmetry-operation loop.
SymmetryTexts loop(const std::vector<std::string>& operations) {
    // Symbols and number stay empty, so only the loop can give the group.
    SymmetryTexts symmetry;
    symmetry.operations = operations;
    return symmetry;
}

// The four operations of P 21/c in its standard setting, used as a loop that forms a group and
// agrees with the symbols P 1 21/c 1 and -P 2ybc.
const std::vector<std::string> p21c = {"x,y,z", "-x,-y,-z", "-x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2"};

TEST(SpaceGroupOperationsTest, TheLoopEachOperationOnceIdentityFirst) {
    std::vector<std::string> notes;
    const std::vector<gemmi::Op> ops =
        operationsOf(loop({"x,y,z", "-x,-y,-z", "x+1,y,z-1"}), notes);
    // The three texts give two operations because x+1,y,z-1 is the identity shifted by a lattice
    // translation and counts as a duplicate.
    ASSERT_EQ(ops.size(), 2u);  // x+1,y,z-1 is the identity within the cell
    EXPECT_EQ(ops[0], gemmi::Op::identity());
    EXPECT_EQ(ops[1].triplet(), "-x,-y,-z");
    // No symbol is given, so there is nothing for the loop to differ from and no note.
    EXPECT_TRUE(notes.empty());
}

TEST(SpaceGroupOperationsTest, DecimalTranslationsReadAsFractions) {
    std::vector<std::string> notes;
    // Upper-case letters and a leading-decimal .5 are read, and 0.6667 and 0.3333 are taken as 2/3
    // and 1/3, as the expected triplets show.
    EXPECT_EQ(triplets(operationsOf(loop({"X,Y,Z", "-X,.5+Y,-Z"}), notes)),
              (std::vector<std::string>{"-x,y+1/2,-z", "x,y,z"}));
    EXPECT_EQ(
        triplets(operationsOf(
            loop({"x,y,z", "x+0.6667,y+0.3333,z+0.3333", "x+0.3333,y+0.6667,z+0.6667"}), notes)),
        (std::vector<std::string>{"x+1/3,y+2/3,z+2/3", "x+2/3,y+1/3,z+1/3", "x,y,z"}));
    EXPECT_TRUE(notes.empty());
}

/// The symmetry texts of a file with a loop and space-group symbols.
SymmetryTexts loopAndSymbols(const std::vector<std::string>& operations, const std::string& hm,
                             const std::string& hall) {
    // The fourth field, the space-group number, is left empty.
    return {operations, hm, hall, ""};
}

const std::vector<std::string> p21n = {"x,y,z", "-x+1/2,y+1/2,-z+1/2", "-x,-y,-z",
                                       "x+1/2,-y+1/2,z+1/2"};

TEST(SpaceGroupOperationsTest, ALoopThatIsNoGroupGivesWayToTheSymbol) {
    // Some operations only, and one mistyped (x,-y,-z for -x,-y,-z): the symbol's group is
    // used, and the note names a product the loop lacks.
    std::vector<std::string> reference;
    // The full P 21/n loop on its own, which gives no note, is the reference each broken loop must
    // fall back to.
    const auto p21nOps = triplets(operationsOf(loop(p21n), reference));
    ASSERT_TRUE(reference.empty());
    // The first loop lacks the product x+1/2,-y+1/2,z+1/2 and has only a Hall symbol; the second
    // has x,-y,-z in place of -x,-y,-z and has only a Hermann-Mauguin symbol. Both must come out
    // as the full P 21/n group.
    const std::pair<SymmetryTexts, std::string> cases[] = {
        {loopAndSymbols({"x,y,z", "-x+1/2,y+1/2,-z+1/2", "-x,-y,-z"}, "", "-P 2yn"),
         "the symmetry operations of the loop do not form a group"},
        {loopAndSymbols({"x,y,z", "-x+1/2,y+1/2,-z+1/2", "x,-y,-z", "x+1/2,-y+1/2,z+1/2"},
                        "P 1 21/n 1", ""),
         "the symmetry operations of the loop do not form a group: \"-x+1/2,y+1/2,-z+1/2\" "
         "after \"x,-y,-z\""},
    };
    for (const auto& [symmetry, because] : cases) {
        std::vector<std::string> notes;
        EXPECT_EQ(triplets(operationsOf(symmetry, notes)), p21nOps) << because;
        ASSERT_EQ(notes.size(), 1u);
        // Only the start of the note is compared, as the products it goes on to name are not fixed
        // by these cases.
        EXPECT_EQ(notes[0].substr(0, because.size()), because);
    }
    std::vector<std::string> notes;
    // Both symbols are given and they name different groups; the note shows the Hall symbol is the
    // one used. Applying -x,-y,-z and then -x+1/2,y+1/2,-z+1/2 maps x to -x and then to x+1/2,
    // which gives the missing x+1/2,-y+1/2,z+1/2.
    operationsOf(loopAndSymbols({"-x+1/2,y+1/2,-z+1/2", "-x,-y,-z"}, "P 21/c", "-P 2yn"), notes);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "the symmetry operations of the loop do not form a group: "
                         "\"-x+1/2,y+1/2,-z+1/2\" after \"-x,-y,-z\" gives x+1/2,-y+1/2,z+1/2, "
                         "which the loop lacks; the operations of the Hall symbol -P 2yn used"}));
}

TEST(SpaceGroupOperationsTest, ALoopThatIsNoGroupWithoutASymbolIsAnError) {
    std::vector<std::string> notes;
    try {
        // -x,-y,-z after x+1/2,y+1/2,z maps x to -x-1/2, which is -x+1/2 modulo a lattice
        // translation; that operation is missing and no symbol can stand in, so an ImportError is
        // thrown.
        operationsOf(loop({"-x,-y,-z", "x+1/2,y+1/2,z"}), notes);
        ADD_FAILURE() << "no error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(),
                  "x.cif: the symmetry operations of the loop do not form a group: \"-x,-y,-z\" "
                  "after \"x+1/2,y+1/2,z\" gives -x+1/2,-y+1/2,-z, which the loop lacks, and no "
                  "space-group symbol names the group");
    }
}

TEST(SpaceGroupOperationsTest, ALoopThatIsAGroupIsKeptWithANoteWhereTheSymbolDiffers) {
    std::vector<std::string> notes;
    // P 21/n's operations under the name of P 21/c: the loop is kept.
    const auto ops = triplets(operationsOf(loopAndSymbols(p21n, "P 1 21/c 1", ""), notes));
    // The same notes vector is reused; the call with the loop alone adds nothing, so the single
    // note comes from the first call.
    EXPECT_EQ(ops, triplets(operationsOf(loop(p21n), notes)));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "the symmetry-operation loop (4 operations) differs from the space group "
                         "P 1 21/c 1 (4 operations); the loop kept"}));
    notes.clear();
    // A loop that matches both symbols gives no note.
    operationsOf(loopAndSymbols(p21c, "P 1 21/c 1", "-P 2ybc"), notes);
    EXPECT_TRUE(notes.empty());
}

TEST(SpaceGroupOperationsTest, NamesWhenThereIsNoLoop) {
    std::vector<std::string> notes;
    // The P 21/c loop is the reference that every symbol below must reproduce.
    const auto fromLoop = triplets(operationsOf(loop(p21c), notes));
    ASSERT_EQ(fromLoop.size(), 4u);
    ASSERT_TRUE(notes.empty());
    // When there is no loop, the cases show the order tried: the Hermann-Mauguin symbol, then the
    // Hall symbol, then the number. Each source is used only when the ones before it are empty or
    // name no group.
    const std::pair<SymmetryTexts, std::string> cases[] = {
        {{{}, "P 1 21/c 1", "", ""}, "space group P 1 21/c 1"},
        {{{}, "P21/c", "-P 2ybc", "14"}, "space group P21/c"},
        {{{}, "no such group", "-P 2ybc", ""}, "Hall symbol -P 2ybc"},
        {{{}, "", "no such symbol", "14"}, "space group number 14"},
        // a change of basis whose numbers would overflow gemmi's reader is not read
        {{{}, "", "-P 2ybc (x,y,z+99999999999)", "14"}, "space group number 14"},
    };
    for (const auto& [symmetry, source] : cases) {
        notes.clear();
        EXPECT_EQ(triplets(operationsOf(symmetry, notes)), fromLoop) << source;
        EXPECT_EQ(notes, std::vector<std::string>{"no symmetry-operation loop: the operations of " +
                                                  source});
    }
}

TEST(SpaceGroupOperationsTest, RhombohedralNameByTheCellAngles) {
    std::vector<std::string> notes;
    // With gamma 120 the hexagonal setting is used: six operations for each of three centring
    // translations. With equal 80-degree angles the rhombohedral axes give six operations.
    EXPECT_EQ(operationsOf({{}, "R -3", "", ""}, notes, 90.0, 120.0).size(), 18u);
    EXPECT_EQ(operationsOf({{}, "R -3", "", ""}, notes, 80.0, 80.0).size(), 6u);
}

TEST(SpaceGroupOperationsTest, NothingKnownGivesTheIdentityWithANote) {
    std::vector<std::string> notes;
    // Neither the symbol nor the number names a space group, and there is no loop.
    const std::vector<gemmi::Op> ops = operationsOf({{}, "Q 9", "", "231"}, notes);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0], gemmi::Op::identity());
    EXPECT_EQ(notes, std::vector<std::string>{
                         "no symmetry operations and no known space group: lattice translations "
                         "only"});
}

TEST(SpaceGroupOperationsTest, OperationsThatAreNoSymmetryAreErrors) {
    std::string longSum = "x";  // x+0+0...+0: the identity, written too long to be read
    for (int k = 0; k < 150; ++k) longSum += "+0";
    longSum += ",y,z";
    // Each loop holds one operation, and each case gives the start of the expected message. x,y
    // and x+1/5,y,z cannot be read; x/2 and x,x,z are not crystallographic operations. x+y,y,z and
    // 2*x+y,x+y,z are read but do not form a group on their own; x+y,y,z applied twice gives
    // x+2y,y,z, which is not in the loop.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"x,y"}, "x.cif: symmetry operation \"x,y\" cannot be read: "},
        {{"x/2,y,z"},
         "x.cif: symmetry operation \"x/2,y,z\" is not a crystallographic symmetry "
         "operation"},
        {{"x,x,z"},
         "x.cif: symmetry operation \"x,x,z\" is not a crystallographic symmetry "
         "operation"},
        {{"x+1/5,y,z"}, "x.cif: symmetry operation \"x+1/5,y,z\" cannot be read: "},
        {{"x+y,y,z"}, "x.cif: the symmetry operations of the loop do not form a group: "},
        // Numbers and rotations beyond what gemmi's reader and products hold in an int.
        {{"-x+100000000000000000000.0,-y,-z"},
         "x.cif: symmetry operation \"-x+100000000000000000000.0,-y,-z\" cannot be read: a "
         "number of more than 3 digits"},
        {{"-x+99999999999999999999,-y,-z"},
         "x.cif: symmetry operation \"-x+99999999999999999999,-y,-z\" cannot be read: a number "
         "of more than 3 digits"},
        {{longSum},
         "x.cif: symmetry operation \"" + longSum +
             "\" cannot be read: longer than 256 characters"},
        {{"x+9*y,y,z"},
         "x.cif: symmetry operation \"x+9*y,y,z\" is not a crystallographic symmetry operation"},
        {{"2*x+y,x+y,z"}, "x.cif: the symmetry operations of the loop do not form a group: "},
    };
    for (const auto& [operations, message] : cases) {
        std::vector<std::string> notes;
        try {
            operationsOf(loop(operations), notes);
            ADD_FAILURE() << operations[0] << ": no error";
        } catch (const ImportError& error) {
            // Only the prefix is compared, because for some cases the message goes on with a
            // reason from the reader that these cases do not fix.
            EXPECT_EQ(error.message().substr(0, message.size()), message);
        }
    }
}

}  // namespace
}  // namespace molframe
