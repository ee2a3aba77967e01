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
    Scratch dir;
    std::string out = dir.file("out");
    fs::path record = recordPath(out, "a");
    std::string key = recordKey("1.1.0", "in/a.cif", "data_a\n", true, false, std::nullopt);

    explicit RecordedFolder(const std::vector<RowResult>& rows) {
        fs::create_directories(fs::path(out) / recordFolder);
        for (const RowResult& row : rows) {
            const auto paths = resultPaths(out, row.row.results);
            molframe::test::writeFile(paths[0], row.report);
            molframe::test::writeFile(paths[1], row.xyz);
        }
        molframe::test::writeFile(record, recordText(key, rows));
    }
};

TEST(BatchRecordTest, TheHashIsFnv1aOf64Bits) {
    EXPECT_EQ(contentHash(""), "cbf29ce484222325");
    EXPECT_EQ(contentHash("a"), "af63dc4c8601ec8c");
    EXPECT_NE(contentHash("data_a\n"), contentHash("data_b\n"));
}

TEST(BatchRecordTest, EveryPartOfTheKeyMakesAnotherKey) {
    const std::string selection = "\n3 0\n";
    const std::string base = recordKey("1.1.0", "a.cif", "data_a\n", false, false, std::nullopt);
    const std::string others[] = {
        recordKey("1.1.1", "a.cif", "data_a\n", false, false, std::nullopt),
        recordKey("1.1.0", "b.cif", "data_a\n", false, false, std::nullopt),
        recordKey("1.1.0", "a.cif", "data_a \n", false, false, std::nullopt),
        recordKey("1.1.0", "a.cif", "data_a\n", true, false, std::nullopt),
        recordKey("1.1.0", "a.cif", "data_a\n", false, true, std::nullopt),
        recordKey("1.1.0", "a.cif", "data_a\n", false, false, selection),
        recordKey("1.1.0", "a.cif", "data_a\n", false, false, std::nullopt, true),
    };
    for (const std::string& other : others) {
        EXPECT_NE(other, base);
        EXPECT_FALSE(other.starts_with(base) || base.starts_with(other)) << other;
    }
    EXPECT_EQ(base, recordKey("1.1.0", "a.cif", "data_a\n", false, false, std::nullopt));
}

TEST(BatchRecordTest, CurrentRowsAreThoseRecordedWithoutTheirTexts) {
    const std::vector<RowResult> rows = twoMolecules();
    RecordedFolder folder(rows);
    const auto current = currentRows(folder.record, folder.key, folder.out);
    ASSERT_TRUE(current.has_value());
    std::vector<RowResult> withoutTexts = rows;
    for (RowResult& row : withoutTexts) row.report = row.xyz = "";
    EXPECT_EQ(encodeRows(*current), encodeRows(withoutTexts));
}

struct StaleCase {
    const char* name;
    void (*change)(RecordedFolder&);
};

TEST(BatchRecordTest, RowsAreNotCurrentWhenAnythingTheyStandForChanged) {
    const StaleCase cases[] = {
        {"another key",
         [](RecordedFolder& f) {
             f.key = recordKey("1.1.0", "in/a.cif", "data_b\n", true, false, std::nullopt);
         }},
        {"no record", [](RecordedFolder& f) { fs::remove(f.record); }},
        {"a record cut",
         [](RecordedFolder& f) { fs::resize_file(f.record, fs::file_size(f.record) - 1); }},
        {"a record longer",
         [](RecordedFolder& f) {
             molframe::test::writeFile(f.record, molframe::test::readFile(f.record) + "x");
         }},
        {"a result missing", [](RecordedFolder& f) { fs::remove(resultPaths(f.out, "a-m2")[1]); }},
        {"a result cut",
         [](RecordedFolder& f) { fs::resize_file(resultPaths(f.out, "a-m1")[0], 3); }},
        {"a result changed",
         [](RecordedFolder& f) {
             molframe::test::writeFile(resultPaths(f.out, "a-m2")[0], "report of molecule 3\n");
         }},
    };
    for (const StaleCase& stale : cases) {
        RecordedFolder folder(twoMolecules());
        stale.change(folder);
        EXPECT_EQ(currentRows(folder.record, folder.key, folder.out), std::nullopt) << stale.name;
    }
}

TEST(BatchRecordTest, OnlyRowsThatAnyRunGivesAgainAreRecorded) {
    const std::pair<RowStatus, bool> cases[] = {
        {RowStatus::ok, true},      {RowStatus::importFailed, true}, {RowStatus::runFailed, true},
        {RowStatus::network, true}, {RowStatus::crashed, false},     {RowStatus::timeout, false},
        {RowStatus::notRun, false}, {RowStatus::writeFailed, false}, {RowStatus::disordered, true},
    };
    for (const auto& [status, recorded] : cases) {
        EXPECT_EQ(isRecorded(status), recorded) << statusWord(status);
    }
}

TEST(BatchRecordTest, AFailedRowIsCurrentWithoutResultFiles) {
    std::vector<RowResult> rows(1);
    rows[0].row = rowWithoutResults("in/a.cif", RowStatus::network, "in/a.cif: a network");
    RecordedFolder folder(std::vector<RowResult>{});
    molframe::test::writeFile(folder.record, recordText(folder.key, rows));
    const auto current = currentRows(folder.record, folder.key, folder.out);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(encodeRows(*current), encodeRows(rows));
}

}  // namespace
}  // namespace molframe
