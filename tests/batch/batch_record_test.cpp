// Batch records: what a structure's results were made from, and when they are current.
#include "batch/batch_record.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_message.hpp"
#include "batch/batch_options.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::Scratch;

// The result names a-m1 and a-m2 are the ones the stale cases pass to resultPaths. Each molecule's
// report and xyz texts differ, so a result file put in the wrong place fails the check.
std::vector<RowResult> twoMolecules() {
    std::vector<RowResult> rows(2);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        SummaryRow& row = rows[k].row;
        row.file = "in/a.cif";
        row.molecule = number;
        row.formula = "C H4";
        row.atoms = "5";
        row["length"] = "4.5000";
        row["extent_VL"] = "1.00000";
        row.status = RowStatus::ok;
        row.results = "a-m" + number;
        rows[k].report = "report of molecule " + number + "\n";
        rows[k].xyz = "  5\n\nC " + number + "\n";
    }
    return rows;
}

/// An output folder holding the results of the rows and their record under `key`.
struct RecordedFolder {
    // Members are initialised in declaration order: the record path and output folder are built
    // from dir, so dir must come first.
    Scratch dir;
    std::string out = dir.file("out");
    fs::path record = recordPath(out, "a");
    RecordKey key = recordKey("id 1234", "in/a.cif", "data_a\n", true, false, std::nullopt);

    // The folders and each row's two result files (report at index 0, xyz at index 1) are written
    // before the record, which is made from key and the rows.
    explicit RecordedFolder(const std::vector<RowResult>& rows) {
        fs::create_directories(fs::path(out) / recordFolder);
        fs::create_directories(fs::path(out) / resultFolder);
        for (const RowResult& row : rows) {
            const auto paths = resultPaths(out, row.row.results);
            molframe::test::writeFile(paths[0], row.report);
            molframe::test::writeFile(paths[1], row.xyz);
        }
        molframe::test::writeFile(record, recordText(key, rows));
    }
    // The check compares against the member key, so a case that replaces key after construction
    // stands for a run with another build, input or options.
    RecordCheck check() const { return checkRecord(record, key, "in/a.cif", "a", out); }
};

/// The record's text with the first `from` replaced by `to`, and its checksum made again, as a
/// forger who knows the form would write it.
void forge(const fs::path& record, const std::string& from, const std::string& to) {
    std::string text = molframe::test::readFile(record);
    // The record ends with a checksum line over all text before it, so everything from the last
    // "checksum " is cut and then remade over the edited text.
    const std::size_t checksum = text.rfind("checksum ");
    text.erase(checksum);
    const std::size_t at = text.find(from);
    // ASSERT_NE in a void function returns from forge only, leaving the record unchanged.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    molframe::test::writeFile(record, text + "checksum " + contentHash(text) + "\n");
}

TEST(BatchRecordTest, TheHashIsFnv1aOf64Bits) {
    // The empty string hashes to the starting value alone, written as 16 lowercase hexadecimal
    // digits.
    EXPECT_EQ(contentHash(""), "cbf29ce484222325");
    EXPECT_EQ(contentHash("a"), "af63dc4c8601ec8c");
    EXPECT_NE(contentHash("data_a\n"), contentHash("data_b\n"));
}

TEST(BatchRecordTest, EveryPartOfTheKeyMakesAnotherKey) {
    const std::string selection = "\n3 0\n";
    // The three parts are joined with nothing between them. Checking that no key is a prefix of
    // another shows that a change in one part cannot be taken up by the part next to it.
    const auto text = [](const RecordKey& key) { return key.build + key.input + key.options; };
    const std::string base =
        text(recordKey("id 12", "a.cif", "data_a\n", false, false, std::nullopt));
    const std::string others[] = {
        text(recordKey("id 13", "a.cif", "data_a\n", false, false, std::nullopt)),
        text(recordKey("id 12", "b.cif", "data_a\n", false, false, std::nullopt)),
        text(recordKey("id 12", "a.cif", "data_a \n", false, false, std::nullopt)),
        text(recordKey("id 12", "a.cif", "data_a\n", true, false, std::nullopt)),
        text(recordKey("id 12", "a.cif", "data_a\n", false, true, std::nullopt)),
        text(recordKey("id 12", "a.cif", "data_a\n", false, false, selection)),
        text(recordKey("id 12", "a.cif", "data_a\n", false, false, std::nullopt, true)),
    };
    for (const std::string& other : others) {
        EXPECT_NE(other, base);
        EXPECT_FALSE(other.starts_with(base) || base.starts_with(other)) << other;
    }
    // The same arguments always give the same key.
    EXPECT_EQ(base, text(recordKey("id 12", "a.cif", "data_a\n", false, false, std::nullopt)));
}

TEST(BatchRecordTest, ReusedRowsAreThoseRecordedWithoutTheirTexts) {
    const std::vector<RowResult> rows = twoMolecules();
    RecordedFolder folder(rows);
    const RecordCheck check = folder.check();
    ASSERT_EQ(check.reuse, Reuse::reused) << check.problem;
    std::vector<RowResult> withoutTexts = rows;
    // A reused row comes back without its report and xyz texts; encodeRows compares every other
    // field.
    for (RowResult& row : withoutTexts) row.report = row.xyz = "";
    EXPECT_EQ(encodeRows(check.rows), encodeRows(withoutTexts));
}

struct StaleCase {
    const char* name;
    void (*change)(RecordedFolder&);
    Reuse reuse;
};

TEST(BatchRecordTest, RowsAreNotReusedWhenAnythingTheyStandForChanged) {
    const StaleCase cases[] = {
        {"another build",
         [](RecordedFolder& f) {
             f.key = recordKey("id 1235", "in/a.cif", "data_a\n", true, false, std::nullopt);
         },
         Reuse::otherBuild},
        {"another input",
         [](RecordedFolder& f) {
             f.key = recordKey("id 1234", "in/a.cif", "data_b\n", true, false, std::nullopt);
         },
         Reuse::otherInput},
        {"other options",
         [](RecordedFolder& f) {
             f.key = recordKey("id 1234", "in/a.cif", "data_a\n", true, true, std::nullopt);
         },
         Reuse::otherOptions},
        {"no record", [](RecordedFolder& f) { fs::remove(f.record); }, Reuse::noRecord},
        {"a record cut",
         [](RecordedFolder& f) { fs::resize_file(f.record, fs::file_size(f.record) - 1); },
         Reuse::failedCheck},
        {"a record longer",
         [](RecordedFolder& f) {
             molframe::test::writeFile(f.record, molframe::test::readFile(f.record) + "x");
         },
         Reuse::failedCheck},
        {"a number edited",
         [](RecordedFolder& f) {
             std::string text = molframe::test::readFile(f.record);
             // "4.5000" is a row's length; the checksum is left as it was, so the edit must fail
             // the check.
             text.replace(text.find("4.5000"), 6, "4.6000");
             molframe::test::writeFile(f.record, text);
         },
         Reuse::failedCheck},
        {"a result missing", [](RecordedFolder& f) { fs::remove(resultPaths(f.out, "a-m2")[1]); },
         Reuse::failedCheck},
        {"a result cut",
         [](RecordedFolder& f) { fs::resize_file(resultPaths(f.out, "a-m1")[0], 3); },
         Reuse::failedCheck},
        {"a result changed",
         [](RecordedFolder& f) {
             // The new text has the same length as the old one, so only the content hash can tell
             // them apart.
             molframe::test::writeFile(resultPaths(f.out, "a-m2")[0], "report of molecule 3\n");
         },
         Reuse::failedCheck},
    };
    for (const StaleCase& stale : cases) {
        RecordedFolder folder(twoMolecules());
        stale.change(folder);
        const RecordCheck check = folder.check();
        EXPECT_EQ(check.reuse, stale.reuse) << stale.name;
        // Rows are never returned unless they are reused, and a problem text is given only for a
        // failed check.
        EXPECT_TRUE(check.rows.empty()) << stale.name;
        EXPECT_EQ(check.problem.empty(), stale.reuse != Reuse::failedCheck) << stale.name;
    }
}

// A record whose checksum was made again after an edit still names no file and takes no row
// that is not this input's with results that are not its own.
TEST(BatchRecordTest, AForgedRecordWithItsChecksumMadeAgainIsNotTaken) {
    // Each field is written as its length, a colon and its text. Every forgery keeps the length
    // right ("/tmp/x" is 6, "../a-m1" is 7), so the record still parses and the check must reject
    // it by its content.
    const std::pair<const char*, const char*> forgeries[] = {
        {"4:a-m1\n", "6:/tmp/x\n"},            // an absolute result name
        {"4:a-m1\n", "7:../a-m1\n"},           // a name in the folder above
        {"4:a-m1\n", "4:a-m2\n"},              // another row's results
        {"\n8:in/a.cif\n", "\n8:in/b.cif\n"},  // another input's row
        {"\n1:1\n", "\n3:../\n"},              // a molecule that is no number
    };
    for (const auto& [from, to] : forgeries) {
        RecordedFolder folder(twoMolecules());
        forge(folder.record, from, to);
        const RecordCheck check = folder.check();
        EXPECT_EQ(check.reuse, Reuse::failedCheck) << to;
        EXPECT_TRUE(check.rows.empty()) << to;
    }
    // Result lines taken away: the rows that went through have no hashes to check.
    RecordedFolder folder(twoMolecules());
    std::string text = molframe::test::readFile(folder.record);
    text.erase(text.rfind("checksum "));
    // Searching for "\nresult " keeps the first line out of reach. The line is erased from its
    // start, one past the newline, through its own newline, until no such line is left.
    while (text.find("\nresult ") != std::string::npos) {
        const std::size_t at = text.find("\nresult ") + 1;
        text.erase(at, text.find('\n', at) + 1 - at);
    }
    molframe::test::writeFile(folder.record, text + "checksum " + contentHash(text) + "\n");
    EXPECT_EQ(folder.check().reuse, Reuse::failedCheck);
}

TEST(BatchRecordTest, OnlyRowsThatAnyRunGivesAgainAreRecorded) {
    // Per this table, crashed, timeout, notRun and writeFailed rows are not recorded; every other
    // status is.
    const std::pair<RowStatus, bool> cases[] = {
        {RowStatus::ok, true},      {RowStatus::importFailed, true}, {RowStatus::runFailed, true},
        {RowStatus::network, true}, {RowStatus::crashed, false},     {RowStatus::timeout, false},
        {RowStatus::notRun, false}, {RowStatus::writeFailed, false}, {RowStatus::disordered, true},
    };
    for (const auto& [status, recorded] : cases) {
        EXPECT_EQ(isRecorded(status), recorded) << statusWord(status);
    }
}

TEST(BatchRecordTest, AFailedRowIsReusedWithoutResultFiles) {
    std::vector<RowResult> rows(1);
    rows[0].row = rowWithoutResults("in/a.cif", RowStatus::network, "in/a.cif: a network");
    // With no rows, the folder holds no result files, and the record is then written again with
    // the failed row alone.
    RecordedFolder folder(std::vector<RowResult>{});
    molframe::test::writeFile(folder.record, recordText(folder.key, rows));
    const RecordCheck check = folder.check();
    ASSERT_EQ(check.reuse, Reuse::reused) << check.problem;
    EXPECT_EQ(encodeRows(check.rows), encodeRows(rows));
}

}  // namespace
}  // namespace molframe
