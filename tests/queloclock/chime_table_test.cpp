// SPDX-License-Identifier: MIT
#include "queloclock/chime_table.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using quelo::ChimeRecord;
using quelo::ChimeStore;

// Tests how a ChimeStore reads, creates and saves its file, using real files in temporary folders.
// The record has 3341 bytes: 13 two-byte flags, then from byte 26 on 13 paths of 255 bytes, padded
// with blanks. The tests build such bytes by hand, put them on disk through ChimeFile, call load()
// and then compare the table, the file or both. A save is tested after a load(), since entries the
// caller leaves alone must come back as they were read.
QByteArray recordWithHour3(const QByteArray& path) {
    QByteArray bytes(ChimeRecord::kSize, '\0');
    bytes[6] = '\xFF'; // -1, little-endian, at offset 6: entry 3 is set
    bytes[7] = '\xFF';
    // leftJustified pads but does not cut, so path may have at most 255 bytes; a longer one would
    // make the record grow in the replace below.
    QByteArray field = path.leftJustified(255, ' ');
    bytes.replace(791, 255, field); // 26 + 255 * 3
    return bytes;
}

// Owns a temporary folder that holds at most the one chime file. A null pointer means that no file
// exists, while a pointer to an empty array creates a file of zero bytes; the tests rely on that
// difference.
class ChimeFile {
  public:
    explicit ChimeFile(const QByteArray* contents) {
        if (contents) {
            // The QFile closes at the end of this block, so the bytes are on disk before a store
            // opens the same path.
            QFile out(path());
            if (out.open(QIODevice::WriteOnly)) {
                out.write(*contents);
            }
        }
    }
    QString path() const { return dir_.filePath(QStringLiteral("Quelo_T.pth")); }
    QByteArray contents() const {
        QFile in(path());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    }

  private:
    QTemporaryDir dir_;
};

TEST(ChimeStore, ReadsOnlyAFileOfExactlyOneRecord) {
    const QByteArray good = recordWithHour3("/home/u/Snd/bell.wav");
    struct Case {
        const char* name;
        QByteArray contents;
        bool hour3Set;
    };
    // One record is 26 + 13 * 255 = 3341 bytes, so 3340 is one short and the appended 'x' makes
    // 3342.
    const Case cases[] = {
        {"one record", good, true},
        {"a byte short", good.left(3340), false},
        {"a byte over", good + 'x', false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        ChimeFile file(&c.contents);
        ChimeStore store(file.path());
        store.load();
        EXPECT_EQ(store.table().ChimeOn[3] != 0, c.hour3Set) << c.name;
        EXPECT_EQ(file.contents(), c.contents) << c.name << ": the file is left alone";
        if (c.hour3Set) {
            EXPECT_EQ(store.table().ChimePath[3], QByteArray("/home/u/Snd/bell.wav"));
            // The neighbours and the last entry must stay clear, which catches a flag read from
            // the wrong offset.
            for (int i : {1, 2, 4, 12}) {
                EXPECT_EQ(store.table().ChimeOn[static_cast<std::size_t>(i)], 0) << i;
            }
        }
    }
}

// load() itself creates the missing file, but with zero bytes and not a blank record; in memory
// the record is still full size and all zero.
TEST(ChimeStore, MissingFileIsCreatedEmptyWithNoChimes) {
    ChimeFile file(nullptr);
    ChimeStore store(file.path());
    store.load();
    EXPECT_EQ(file.contents(), QByteArray());
    EXPECT_EQ(store.record().toBytes(), QByteArray(ChimeRecord::kSize, '\0'));
}

TEST(ChimeStore, PathsOfBlanksAndBytesThatAreNoTextGiveNoPlayableFile) {
    QByteArray bytes = recordWithHour3(QByteArray(255, ' '));
    // Four bytes replace four, so the record keeps its size; the rest of entry 4's field stays
    // zero bytes instead of blanks.
    bytes.replace(26 + 255 * 4, 4, "\xFF\xFE\x80/");
    bytes[8] = '\x01'; // entry 4 set, any non-zero flag counts
    ChimeFile file(&bytes);
    ChimeStore store(file.path());
    store.load();
    EXPECT_NE(store.table().ChimeOn[3], 0);
    // The flag stays set although the path is empty once its padding is gone, so a set flag alone
    // does not promise a path.
    EXPECT_TRUE(store.table().ChimePath[3].isEmpty());
    EXPECT_NE(store.table().ChimeOn[4], 0);
    EXPECT_FALSE(QFile::exists(quelo::ChimeFileName(store.table().ChimePath[4])));
}

TEST(ChimeStore, SaveKeepsEntryZeroAndReplacesALongerFile) {
    QByteArray bytes = recordWithHour3("/a.wav");
    bytes[0] = '\x12'; // entry 0 holds whatever an older writer left there
    bytes.replace(26, 5, "ZERO!");
    ChimeFile file(&bytes);
    ChimeStore store(file.path());
    store.load();

    quelo::ChimeTable table = store.table();
    table.ChimeOn[3] = 0;
    table.ChimePath[3].clear();
    table.ChimeOn[12] = -1;
    // The blank inside the name must survive, as only the padding behind a path is dropped on
    // reading.
    table.ChimePath[12] = QByteArray("/snd/noon chime.wav");
    ASSERT_TRUE(store.save(table));

    const QByteArray saved = file.contents();
    ASSERT_EQ(saved.size(), static_cast<qsizetype>(ChimeRecord::kSize));
    EXPECT_EQ(saved[0], '\x12');
    EXPECT_EQ(saved.mid(26, 5), QByteArray("ZERO!"));
    // A second store reads the file afresh, so these checks see what was written and not what the
    // first store holds in memory.
    ChimeStore again(file.path());
    again.load();
    EXPECT_EQ(again.table().ChimeOn[3], 0);
    EXPECT_EQ(again.table().ChimeOn[12], -1);
    EXPECT_EQ(again.table().ChimePath[12], QByteArray("/snd/noon chime.wav"));
}

// The limit counts UTF-8 bytes and not characters: 255 times 'a' just fits, while 128 kana of
// three bytes each do not.
TEST(ChimeStore, PathThatDoesNotFitIsRefusedNotCut) {
    ChimeFile file(nullptr);
    ChimeStore store(file.path());
    store.load();
    quelo::ChimeTable table;
    table.ChimeOn[1] = -1;
    table.ChimePath[1] = QByteArray(256, 'a');
    EXPECT_FALSE(quelo::FitsChimeRecord(QString(256, u'a')));
    EXPECT_TRUE(quelo::FitsChimeRecord(QString(255, u'a')));
    EXPECT_FALSE(quelo::FitsChimeRecord(QString(128, QChar(0x3042)))); // 384 UTF-8 bytes
    const platform::Outcome refused = store.save(table);
    EXPECT_FALSE(refused);
    // The refusal names the chime path that is too long, not the chime file, so the user can be
    // told which entry to change.
    EXPECT_EQ(refused.path(), QFile::decodeName(table.ChimePath[1]));
    EXPECT_EQ(refused.reason(), QStringLiteral("longer than 255 bytes"));
    EXPECT_EQ(file.contents(), QByteArray());
}

} // namespace

namespace {

TEST(ChimeStore, AFailedSaveLeavesMemoryAndFileAsTheyWere) {
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so the chime file can be neither created
    // nor written.
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = blocker + QStringLiteral("/Quelo_T.pth");
    quelo::ChimeStore store(path);
    {
        tests::LogCapture log("queloclock");
        store.load();
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines()[0].startsWith("chime table not created: " + path + ": "))
            << log.lines()[0].toStdString();
    }
    quelo::ChimeTable table;
    table.ChimeOn[5] = -1;
    table.ChimePath[5] = QByteArray("/snd/five.wav");
    const platform::Outcome failed = store.save(table);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.path(), path);
    EXPECT_FALSE(failed.reason().isEmpty());
    // The refused table must not reach memory either, or the store would show a chime that is not
    // on disk.
    EXPECT_EQ(store.table().ChimeOn[5], 0);
    EXPECT_TRUE(store.table().ChimePath[5].isEmpty());
    EXPECT_EQ(store.record().toBytes(), ChimeRecord().toBytes());
}

// Paths in other encodings than UTF-8, as an older system or another program leaves them: the
// entries nobody changed go back to the file byte for byte, and a changed one beside them saves.
TEST(ChimeStore, EntriesThatAreNotUtf8AreWrittenBackByteForByte) {
    // The literal is split because 'c' is a hex digit and would otherwise be read as part of the
    // \xF6 escape.
    const QByteArray latin1("/snd/gl\xF6"
                            "ckchen.wav");
    const QByteArray broken("/snd/\xFF\xFE\x80 bell.wav");
    const QByteArray long8bit = "/snd/" + QByteArray(240, '\xE9'); // 735 bytes as U+FFFD
    QByteArray bytes = recordWithHour3(latin1);
    bytes.replace(26 + 255 * 7, 255, broken.leftJustified(255, ' '));
    bytes.replace(26 + 255 * 9, 255, long8bit.leftJustified(255, ' '));
    bytes[14] = '\xFF'; // entries 7 and 9 set
    bytes[15] = '\xFF';
    bytes[18] = '\xFF';
    bytes[19] = '\xFF';
    ChimeFile file(&bytes);
    ChimeStore store(file.path());
    store.load();
    EXPECT_EQ(store.table().ChimePath[3], latin1);
    EXPECT_EQ(store.table().ChimePath[7], broken);

    quelo::ChimeTable table = store.table();
    table.ChimeOn[5] = -1;
    table.ChimePath[5] = quelo::ChimePathBytes(QStringLiteral("/snd/五時.wav"));
    ASSERT_TRUE(store.save(table));

    // Starting from the original bytes and changing only entry 5 makes the comparison fail on a
    // change to any other byte of the file.
    QByteArray expected = bytes;
    expected[10] = '\xFF';
    expected[11] = '\xFF';
    expected.replace(26 + 255 * 5, 255,
                     QByteArray("/snd/\xE4\xBA\x94\xE6\x99\x82.wav").leftJustified(255, ' '));
    EXPECT_EQ(file.contents(), expected);
}

} // namespace
