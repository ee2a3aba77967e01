// Edit-descriptor lists written and read, list-directed reads and record files.
#include "record/records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "record/failure.hpp"

namespace molframe {
namespace {

using Records = std::vector<std::string>;

// Takes the items by value so a test can pass a braced list that builds the vector of WriteItem,
// and returns what formatRecords gives: one string per record written.
Records format(std::string_view list, std::vector<WriteItem> items) {
    return formatRecords(list, items);
}

// Gives count integer items that run 1 to 9 and then 0 (i % 10), so 12 gives 1..9,0,1,2; tests use
// it to hand a format more items than its descriptors hold.
std::vector<WriteItem> integers(int32_t count) {
    std::vector<WriteItem> items;
    for (int32_t i = 1; i <= count; ++i) items.emplace_back(i % 10);
    return items;
}

// Traced for the first case: I4 on 3 gives "   3", X one blank, each F10.5 a ten-character field
// with five decimals such as "   0.50000", 4X four blanks, and A4 writes its text as given,
// trailing blanks included.
TEST(FormatRecords, DescriptorsAndText) {
    EXPECT_EQ(
        format("(I4,X,3F10.5,4X,A4,X,A4)", {int32_t{3}, 0.5f, -0.25f, 0.0f,
                                            std::string_view("C1  "), std::string_view("C   ")}),
        Records{"   3    0.50000  -0.25000   0.00000    C1   C   "});
    // The two leading slashes end two empty records before the text; each later slash starts a
    // record, and 3X, 13X and 23X indent the three F10.5 rows of the matrix.
    EXPECT_EQ(format("(//,' TRANSFER MATRIX',/,3X,3F10.5,/,13X,2F10.5,/,23X,F10.5)",
                     {10.0f, 0.0f, 0.0f, 12.0f, 0.0f, 14.0f}),
              (Records{"", "", " TRANSFER MATRIX", "     10.00000   0.00000   0.00000",
                       "               12.00000   0.00000", "                         14.00000"}));
    // Text: doubled quotes, the other quote inside, nH with blanks, and a blank outside quotes.
    EXPECT_EQ(format("(1H0,'it''s',\"VL//\",2H a,  'x' )", {}), Records{"0it'sVL// ax"});
    // 1H followed by a blank writes that one blank as the record's first character.
    EXPECT_EQ(format("(1H ,'RETURN')", {}), Records{" RETURN"});
    // A without width writes the whole text; Aw right-aligns a shorter one.
    EXPECT_EQ(format("(A,A6,A2)",
                     {std::string_view("ab"), std::string_view("cd"), std::string_view("xyz")}),
              Records{"ab    cdxy"});
    // nX only moves the position: nothing is written behind the last field.
    EXPECT_EQ(format("(I2,4X)", {int32_t{5}}), Records{" 5"});
}

// Shows what happens when the items outlast the descriptors or run out before them.
TEST(FormatRecords, ReversionAndSlashes) {
    // Twelve items against ten I5: the first pass writes an empty record from the slash and ten
    // fields; reversion ends that record and starts the list over, so the slash writes a second
    // empty record before the last two fields.
    const Records twelve = format("(/,10I5)", integers(12));
    EXPECT_EQ(twelve, (Records{"", "    1    2    3    4    5    6    7    8    9    0", "",
                               "    1    2"}));

    // Items 81 to 100 go to a second record by reversion, and their values i % 10 give the digit
    // run 1..9,0 twice.
    const Records hundred = format("(80I1)", integers(100));
    ASSERT_EQ(hundred.size(), 2u);
    EXPECT_EQ(hundred[0].size(), 80u);
    EXPECT_EQ(hundred[1], "12345678901234567890");

    // The slash still runs after the one item because no data descriptor needs an item before it,
    // so a trailing empty record follows; zero is written like any other value.
    EXPECT_EQ(format("(I3,/)", {int32_t{4}}), (Records{"  4", ""}));
    EXPECT_EQ(format("(I3,/)", {int32_t{0}}), (Records{"  0", ""}));
    // With no items writing stops at the first data descriptor, yet the record it was in is still
    // given as one empty string.
    EXPECT_EQ(format("(10I5)", {}), Records{""});
    // Text after the last data item is written because the format goes on until it needs an item
    // it does not have or reaches its end.
    EXPECT_EQ(format("(/,' CENTER OF GRAVITY= (',3F10.5,'  )')", {0.0f, 0.0f, 0.0f}),
              (Records{"", " CENTER OF GRAVITY= (   0.00000   0.00000   0.00000  )"}));
}

// Puts together text, 1H edit descriptors and I5 fields, with slashes that have no comma before
// them.
TEST(FormatRecords, EigensolverDiagnosticLayout) {
    const Records lines = format(
        "(1H0,'(SUBR. EIGRS) NV=',I5,', NE=',I5,', N=',I5,', N1=',I5,1H,/1H ,'NV, NE, N, N1 SHOULD "
        "SATISFY THE FOLLOWING INEQUALITIES, !NV! <= !NE! <= N <= N1.' /1H ,'RETURN WITH NO "
        "CALCULATION.' )",
        {int32_t{4}, int32_t{-10000}, int32_t{3}, int32_t{3}});
    ASSERT_EQ(lines.size(), 3u);
    // -10000 needs six characters and I5 has five, so the field is filled with asterisks.
    EXPECT_EQ(lines[0], "0(SUBR. EIGRS) NV=    4, NE=*****, N=    3, N1=    3,");
    // The second record is 82 characters long: a written record is not cut to any fixed length.
    EXPECT_EQ(lines[1].size(), 82u);
    EXPECT_EQ(lines[2], " RETURN WITH NO CALCULATION.");
}

/// A record file holding the given content.
struct FileCase {
    // Declared before file so it is built first and can be passed to file's constructor; keep this
    // order.
    std::string content;
    RecordFile file;
    explicit FileCase(std::string text) : content(std::move(text)), file("data.txt", content) {}
};

TEST(FormattedRead, FieldsPaddingAndReversion) {
    FileCase c("_cell_length_a  10.1234\r\nab\n1 0 1\n");
    FixedText<16> tag = blankText<16>();
    // A16 takes the first 16 characters; 5X and the second A16 get no item, and the rest of the
    // record is passed over, so the next read starts at record 2.
    EXPECT_EQ(c.file.read(Exits::none, "(A16,5X,A16)", tag), ReadStatus::ok);
    EXPECT_EQ(asView(tag), "_cell_length_a  ");
    FixedText<4> shortText = blankText<4>();
    EXPECT_EQ(c.file.read(Exits::none, "(A16)", shortText), ReadStatus::ok);
    EXPECT_EQ(asView(shortText), "    ");  // A16 into four characters keeps the rightmost four
    std::array<int32_t, 6> flags{9, 9, 9, 9, 9, 9};
    // Record 3 is "1 0 1": columns 1 to 5 give 1,0,0,0,1 with blanks read as 0, and column 6 lies
    // past the end of the record.
    EXPECT_EQ(c.file.read(Exits::none, "(80I1)", std::span<int32_t>(flags)), ReadStatus::ok);
    EXPECT_EQ(flags, (std::array<int32_t, 6>{1, 0, 0, 0, 1, 0}));  // blanks and past-the-end read 0
    // One record per read: the first record ends in \r\n and is still counted as one.
    EXPECT_EQ(c.file.recordsRead(), 3);
}

TEST(FormattedRead, ReversionTakesTheNextRecord) {
    std::string first(80, '1');
    FileCase c(first + "\n" + "2\n");
    std::array<int32_t, 81> flags{};
    // 80 items come from the first record; reversion takes record 2 for the 81st.
    EXPECT_EQ(c.file.read(Exits::none, "(80I1)", std::span<int32_t>(flags)), ReadStatus::ok);
    EXPECT_EQ(flags[79], 1);
    EXPECT_EQ(flags[80], 2);
    EXPECT_EQ(c.file.recordsRead(), 2);
}

TEST(FormattedRead, EndOfFileAndBadIntegerExits) {
    FileCase c("1-1\n");
    std::array<int32_t, 3> flags{};
    // With the error exit a bad field gives a status instead of ending the run.
    EXPECT_EQ(c.file.read(Exits::endOfFileAndError, "(80I1)", std::span<int32_t>(flags)),
              ReadStatus::error);
    try {
        // The failed read used up record 1, so the file is rewound before the same read is tried
        // without an exit.
        c.file.rewind();
        c.file.read(Exits::none, "(80I1)", std::span<int32_t>(flags));
        FAIL() << "a bad integer without an exit must end the run";
    } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.message(), "data.txt, record 1: bad integer \"-\" in column 2");
    }
    FixedText<4> text{};
    // The thrown read also moved past record 1, so this read finds no record 2 and the end-of-file
    // exit turns that into a status.
    EXPECT_EQ(c.file.read(Exits::endOfFile, "(A4)", text), ReadStatus::endOfFile);
    try {
        c.file.read(Exits::none, "(A4)", text);
        FAIL() << "end of file without an exit must end the run";
    } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.message(), "data.txt, record 2: end of file");
    }
}

TEST(ListRead, ItemsOverRecordsSkippingBlankOnes) {
    // Records 1 and 2 are empty or blank and are skipped; the two items come from records 3 and 5,
    // with the empty record 4 skipped between them.
    FileCase c("\n   \n_cell_length_b\n\n 9.8765(3) rest\nnext 1\n");
    ValueText tag = blankText<16>();
    ValueText value = blankText<16>();
    EXPECT_EQ(c.file.readList(Exits::none, tag, value), ReadStatus::ok);
    EXPECT_EQ(asView(tag), "_cell_length_b  ");
    EXPECT_EQ(asView(value), "9.8765(3)       ");
    Label label = blankText<4>();
    int32_t number = 0;
    // The read takes its items from record 6: what was left of record 5 after the value is not
    // read.
    EXPECT_EQ(c.file.readList(Exits::none, label, number),
              ReadStatus::ok);  // "rest" was passed over
    EXPECT_EQ(asView(label), "next");
    EXPECT_EQ(number, 1);
}

// One list-directed record and the three texts it should leave, each six characters, where "="
// marks an item the read left unchanged.
struct ListRow {
    const char* record;
    std::array<const char*, 3> texts;
};

TEST(ListRead, SeparatorsQuotesSlashAndNulls) {
    const ListRow rows[] = {
        {"a,b\tc", {"a     ", "b     ", "c     "}},
        {"a , b ,c", {"a     ", "b     ", "c     "}},
        {"'a dog's life' x y", {"a dog'", "x     ", "y     "}},
        {"'x''y' \"q r\" z", {"x''y  ", "q r   ", "z     "}},
        {"'unclosed text", {"unclos", "=     ", "=     "}},
        {"'' b c", {"      ", "b     ", "c     "}},
        {"a / b c", {"a     ", "=     ", "=     "}},
        {"a,,c", {"a     ", "=     ", "c     "}},
        {",b,c", {"=     ", "b     ", "c     "}},
        {"long_text_item b c", {"long_t", "b     ", "c     "}},
        {"a/b c d", {"a     ", "=     ", "=     "}},
    };
    for (const ListRow& row : rows) {
        FileCase c(std::string(row.record) + "\n");
        std::array<FixedText<6>, 3> texts;
        // Every item starts as "=" so that a null item or one after a slash shows as left
        // untouched.
        texts.fill(toFixedText<6>("="));
        // The quoted item never spans records: the read would go on into the next record,
        // which here does not exist, so one item-short rows end with an end-of-file status.
        const ReadStatus status = c.file.readList(Exits::endOfFile, texts[0], texts[1], texts[2]);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(asView(texts[i]), row.texts[i]) << row.record << " item " << i;
        }
        // Only the unclosed quote ends without an ok status.
        EXPECT_EQ(status == ReadStatus::ok, std::string(row.record) != "'unclosed text")
            << row.record;
    }
}

TEST(ListRead, IntegersAndTheirErrors) {
    FileCase c("5 /\n-3,+7\n5 x\n");
    int32_t first = 0;
    int32_t last = 0;
    // The slash ends the read after 5, so last keeps its 0.
    EXPECT_EQ(c.file.readList(Exits::none, first, last), ReadStatus::ok);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 0);  // left unchanged by the slash
    EXPECT_EQ(c.file.readList(Exits::none, first, last), ReadStatus::ok);
    EXPECT_EQ(first, -3);
    EXPECT_EQ(last, 7);
    // Record 3 gives 5 to first before the "x" fails, so first already holds 5 when the error
    // status comes back.
    EXPECT_EQ(c.file.readList(Exits::endOfFileAndError, first, last), ReadStatus::error);
    EXPECT_EQ(first, 5);
    try {
        c.file.readList(Exits::none, first, last);
        FAIL() << "end of file without an exit must end the run";
    } catch (const RunFailure& failure) {
        // The failed read used up record 3, so this read finds no record 4.
        EXPECT_EQ(failure.message(), "data.txt, record 4: end of file");
    }
}

TEST(ListRead, BadIntegerWithoutExitEndsTheRun) {
    FileCase c("  1 2.5\n");
    int32_t first = 0;
    int32_t last = 0;
    try {
        c.file.readList(Exits::none, first, last);
        FAIL() << "a bad integer must end the run";
    } catch (const RunFailure& failure) {
        // Column 5 is where the item "2.5" begins in "  1 2.5".
        EXPECT_EQ(failure.message(), "data.txt, record 1: bad integer \"2.5\" in column 5");
    }
}

TEST(ListRead, RewindStartsAgainAtTheFirstRecord) {
    FileCase c("one\ntwo\n");
    Label text{};
    c.file.readList(Exits::none, text);
    c.file.readList(Exits::none, text);
    c.file.rewind();
    c.file.readList(Exits::none, text);
    EXPECT_EQ(asView(text), "one ");
}

TEST(RecordFile, WritesCollectRecordsAndAnUnopenedFileFailsAtItsFirstRead) {
    RecordFile output("at.dat");
    EXPECT_FALSE(output.written());
    // Each write adds one record; text() joins the records, each followed by a newline.
    output.write("(I3)", int32_t{7});
    output.write("(A)", "x");
    EXPECT_TRUE(output.written());
    EXPECT_EQ(output.text(), "  7\nx\n");

    RecordFile missing("kesp.dat");
    // The open failure is kept and raised at the first read, and the end-of-file and error exits
    // do not turn it into a status.
    missing.setUnopened("No such file or directory");
    int32_t value = 0;
    try {
        missing.readList(Exits::endOfFileAndError, value);
        FAIL() << "a file that could not be opened must end the run at its first read";
    } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.message(), "kesp.dat: cannot open: No such file or directory");
    }
}

}  // namespace
}  // namespace molframe
