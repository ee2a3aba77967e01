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

std::vector<gemmi::Op> operationsOf(const SymmetryTexts& symmetry, std::vector<std::string>& notes,
                                    double alpha = 90.0, double gamma = 90.0) {
    return spaceGroupOperations(symmetry, alpha, gamma, "x.cif", notes);
}

/// The symmetry texts of a file with only a symmetry-operation loop.
SymmetryTexts loop(const std::vector<std::string>& operations) {
    SymmetryTexts symmetry;
    symmetry.operations = operations;
    return symmetry;
}

const std::vector<std::string> p21c = {"x,y,z", "-x,-y,-z", "-x,y+1/2,-z+1/2", "x,-y+1/2,z+1/2"};

TEST(SpaceGroupOperationsTest, TheLoopEachOperationOnceIdentityFirst) {
    std::vector<std::string> notes;
    const std::vector<gemmi::Op> ops =
        operationsOf(loop({"x,y,z", "-x,-y,-z", "x+1,y,z-1"}), notes);
    ASSERT_EQ(ops.size(), 2u);  // x+1,y,z-1 is the identity within the cell
    EXPECT_EQ(ops[0], gemmi::Op::identity());
    EXPECT_EQ(ops[1].triplet(), "-x,-y,-z");
    EXPECT_TRUE(notes.empty());
}

TEST(SpaceGroupOperationsTest, DecimalTranslationsReadAsFractions) {
    std::vector<std::string> notes;
    EXPECT_EQ(triplets(operationsOf(loop({"X,Y,Z", "-X,.5+Y,-Z"}), notes)),
              (std::vector<std::string>{"-x,y+1/2,-z", "x,y,z"}));
    EXPECT_EQ(
        triplets(operationsOf(
            loop({"x,y,z", "x+0.6667,y+0.3333,z+0.3333", "x+0.3333,y+0.6667,z+0.6667"}), notes)),
        (std::vector<std::string>{"x+1/3,y+2/3,z+2/3", "x+2/3,y+1/3,z+1/3", "x,y,z"}));
    EXPECT_TRUE(notes.empty());
}

TEST(SpaceGroupOperationsTest, ALoopOfGeneratorsIsClosedWithANote) {
    std::vector<std::string> notes;
    const std::vector<gemmi::Op> ops = operationsOf(loop({"-x,-y,-z", "x+1/2,y+1/2,z"}), notes);
    EXPECT_EQ(triplets(ops),
              (std::vector<std::string>{"-x+1/2,-y+1/2,-z", "-x,-y,-z", "x+1/2,y+1/2,z", "x,y,z"}));
    EXPECT_EQ(notes, std::vector<std::string>{"1 symmetry operation added that the loop left out"});
}

TEST(SpaceGroupOperationsTest, NamesWhenThereIsNoLoop) {
    std::vector<std::string> notes;
    const auto fromLoop = triplets(operationsOf(loop(p21c), notes));
    ASSERT_EQ(fromLoop.size(), 4u);
    ASSERT_TRUE(notes.empty());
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
    EXPECT_EQ(operationsOf({{}, "R -3", "", ""}, notes, 90.0, 120.0).size(), 18u);
    EXPECT_EQ(operationsOf({{}, "R -3", "", ""}, notes, 80.0, 80.0).size(), 6u);
}

TEST(SpaceGroupOperationsTest, NothingKnownGivesTheIdentityWithANote) {
    std::vector<std::string> notes;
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
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"x,y"}, "x.cif: symmetry operation \"x,y\" cannot be read: "},
        {{"x/2,y,z"},
         "x.cif: symmetry operation \"x/2,y,z\" is not a crystallographic symmetry "
         "operation"},
        {{"x,x,z"},
         "x.cif: symmetry operation \"x,x,z\" is not a crystallographic symmetry "
         "operation"},
        {{"x+1/5,y,z"}, "x.cif: symmetry operation \"x+1/5,y,z\" cannot be read: "},
        {{"x+y,y,z"}, "x.cif: the symmetry operations do not close into a space group"},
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
        {{"2*x+y,x+y,z"}, "x.cif: the symmetry operations do not close into a space group"},
    };
    for (const auto& [operations, message] : cases) {
        std::vector<std::string> notes;
        try {
            operationsOf(loop(operations), notes);
            ADD_FAILURE() << operations[0] << ": no error";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.message().substr(0, message.size()), message);
        }
    }
}

}  // namespace
}  // namespace molframe
