/*
 * Runs File commands against failures the file system causes and against band lists at their
 * edges: a size limit during save, a FIFO and a device on open, oddly written bands, and full or
 * negative band counts. Each test checks the message shown, the bytes of the plan and of the
 * settings file, and that no stray file is left.
 */
#include "ChannelWindowFixture.h"
#include "FileSizeLimit.h"
#include "PlanText.h"
#include "base/SettingsFile.h"
#include "datafile/DataFile.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Four bands under section 0 with listcount 3, the layout the band tests start from.
const QByteArray DefaultSettings = "[Option]\r\nCOM=1\r\n[0]\r\nlistcount=3\r\nlistlast=1\r\n"
                                   "BAND0=136-174MHz\r\nBAND1=400-470MHz\r\nBAND2=400-430MHz\r\n"
                                   "BAND3=430-470MHz\r\n";

// The File commands on a full disk, on special files and on band lists at their limits.
class FileSafetyTest : public ChannelWindowFixture {
protected:
    QString file(const char* name) const { return QDir(temp.dir()).filePath(name); }

    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void run(const char* item, const QString& path) {
        prompts.choose(path);
        action(item)->trigger();
    }

    // Writes a whole data file whose band line holds `band`; returns its path.
    QString planWithBand(const char* name, const QByteArray& band) {
        // The plan is composed with a placeholder band, and the placeholder's bytes are then
        // replaced, so any bytes at all reach the band line unchanged.
        DataFile::Contents contents;
        contents.bandText = "430-470MHz";
        setCellText(contents.channels, 1, ColRxFrequency, "435.00000");
        QFile plan(file(name));
        EXPECT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.write(DataFile::compose(contents).replace("430-470MHz", band));
        return plan.fileName();
    }

    // A new SettingsFile on each call reads the value as it is on disk now.
    QString setting(const char* key) { return SettingsFile(temp.path()).value("0", key); }
};

// Every row is filled so the plan is over 4096 bytes; the second save then runs with a 4096-byte
// FileSizeLimit in scope and must show an error, keep the old bytes and leave no hidden temporary,
// which the Hidden filter would list.
TEST_F(FileSafetyTest, SaveOnAFullDiskShowsAnErrorAndKeepsTheOldFile) {
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
        fillChannel(row, "435.00000");
    const QString plan = file("plan.QL7");
    run("MDIFielSave", plan);
    const QByteArray old = bytesOf(plan);
    ASSERT_GT(old.size(), 4096);

    setCellText(codeplug(), 1, ColRxFrequency, "446.00000");
    {
        const FileSizeLimit limit(4096);
        run("MDIFielSave", plan);
    }
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first().caption, "Error");
    EXPECT_TRUE(prompts.messages().first().text.startsWith(plan + "，Cannot save file: "));
    EXPECT_EQ(bytesOf(plan), old);
    QStringList files = QDir(temp.dir()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({"QELTA70.ini", "plan.QL7"}));
}

// Opening a FIFO for reading blocks until a writer appears and /dev/zero never ends, so each must
// be refused by its type before any read, or the test would hang.
TEST_F(FileSafetyTest, OpeningAPipeOrADeviceIsRefusedAtOnce) {
    const QString fifo = file("pipe.QL7");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    fillChannel(1, "435.00000");
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        run("MDIFielOpen", path);
        ASSERT_FALSE(prompts.messages().isEmpty());
        EXPECT_EQ(prompts.messages().last().text, path + "，Incorrect file type");
    }
    EXPECT_EQ(cell(1, ColRxFrequency), "435.00000");
}

TEST_F(FileSafetyTest, ReopeningABandWrittenOddlyAddsItOnceAtMost) {
    // Surrounding spaces, a tab, a NUL byte, a very long name and a high byte must all be treated
    // the same way.
    const QByteArray bands[] = {" 350-390MHz ", "350-390MHz\t", "350-390MHz" + QByteArray(1, '\0'),
                                QByteArray(200, 'B'), "\xb5-band"};
    for (const QByteArray& band : bands) {
        SCOPED_TRACE(band.toHex().toStdString());
        const QString plan = planWithBand("odd.QL7", band);
        // The settings are reset for each band, so every spelling starts from the same list.
        temp.write(DefaultSettings); // four bands, "listcount" 3
        // Ten opens of the same plan must add the band once: listcount and listlast end at 4, not
        // 13.
        for (int i = 0; i < 10; ++i)
            run("MDIFielOpen", plan);
        EXPECT_EQ(setting("listcount"), "4");
        EXPECT_EQ(setting("listlast"), "4");
    }
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// With listcount at 32767 the list counts as full: the plan still opens and its band shows in the
// title, but the settings bytes stay the same and one message says why.
TEST_F(FileSafetyTest, AFullBandListRefusesToGrowAndOverwritesNothing) {
    temp.write("[Option]\r\nCOM=1\r\n[0]\r\nlistcount=32767\r\nlistlast=0\r\n"
               "BAND0=136-174MHz\r\n");
    const QString plan = planWithBand("new-band.QL7", "350-390MHz");
    const QByteArray settingsBefore = temp.bytes();
    run("MDIFielOpen", plan);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first().text,
              "The band list is full: 350-390MHz was not added to it.");
    EXPECT_EQ(temp.bytes(), settingsBefore);
    EXPECT_EQ(cell(1, ColRxFrequency), "435.00000"); // the plan itself was opened
    EXPECT_EQ(frame->windowTitle(), "QELT-52   [350-390MHz ]");
}

// A count below zero is read as a damaged list, so the open is refused like a damaged file and the
// settings are not rewritten.
TEST_F(FileSafetyTest, ANegativeBandCountIsADamagedListThatStaysAsItIs) {
    temp.write("[Option]\r\nCOM=1\r\n[0]\r\nlistcount=-1\r\nlistlast=0\r\nBAND0=136-174MHz\r\n");
    const QString plan = planWithBand("plan.QL7", "350-390MHz");
    const QByteArray settingsBefore = temp.bytes();
    run("MDIFielOpen", plan);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.messages().first().text, plan + "，Incorrect file type");
    EXPECT_EQ(temp.bytes(), settingsBefore);
}

} // namespace
