// Pasted text as the clipboard hands it over: what counts as a channel list, and how large.
#include "datafile/ChannelClipboard.h"
#include "PlanText.h"

#include <gtest/gtest.h>

namespace {

// A channel list of one channel, padded with blank lines to exactly `size` bytes.
QByteArray listOfSize(qint64 size) {
    QByteArray text = "Location,Frequency\r\n1,446.00625\r\n";
    text.append(QByteArray(size - text.size(), '\n'));
    return text;
}

TEST(ChannelClipboard, TextUpToTheSizeLimitIsReadAndOneByteMoreIsRefusedUnread) {
    const struct {
        qint64 size;
        bool tooLarge;
    } cases[] = {
        {ChannelCsv::MaxFileSize - 1, false},
        {ChannelCsv::MaxFileSize, false},
        {ChannelCsv::MaxFileSize + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray text = listOfSize(c.size);
        ASSERT_EQ(text.size(), c.size);
        const ChannelClipboard::Pasted pasted = ChannelClipboard::paste(text, 5);
        EXPECT_EQ(pasted.tooLarge, c.tooLarge);
        EXPECT_EQ(pasted.isChannelList, !c.tooLarge);
        if (c.tooLarge) {
            EXPECT_TRUE(pasted.placed.isEmpty());
            EXPECT_FALSE(pasted.read.ok); // not read at all
        } else {
            ASSERT_EQ(pasted.placed.size(), 1);
            EXPECT_EQ(pasted.placed.first().first, 5);
            EXPECT_EQ(ChannelText::cell(pasted.placed.first().second, ColRxFrequency), "446.00625");
        }
    }
}

// The separator is told by the header, whatever comments and blank lines stand before it.
TEST(ChannelClipboard, TheHeaderAfterCommentsAndBlankLinesTellsTheSeparator) {
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"CSV", "Location,Frequency\n1,446.00625\n"},
        {"tab-separated", "Location\tFrequency\n1\t446.00625\n"},
        {"a comment before tab-separated lines",
         "# copied from the repeater list\nLocation\tFrequency\n1\t446.00625\n"},
        {"a comment with a tab before CSV", "#\tnote\nLocation,Frequency\n1,446.00625\n"},
        {"comments with a comma and a tab before tab-separated lines",
         "# one, two\n  #\tthree\nLocation\tName\tFrequency\n1\tA, B\t446.00625\n"},
        {"a blank line and a comment before tab-separated lines, CR LF",
         "\r\n# note\r\nLocation\tFrequency\r\n1\t446.00625\r\n"},
        {"a byte-order mark and a comment with a tab before CSV",
         "\xEF\xBB\xBF# a\tb\nLocation,Frequency\n1,446.00625\n"},
        {"a comment with a tab after the CSV header", "Location,Frequency\n# a\tb\n1,446.00625\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChannelClipboard::Pasted pasted = ChannelClipboard::paste(c.text, 1);
        ASSERT_TRUE(pasted.isChannelList) << pasted.read.error.toStdString();
        ASSERT_EQ(pasted.placed.size(), 1);
        EXPECT_EQ(ChannelText::cell(pasted.placed.first().second, ColRxFrequency), "446.00625");
        EXPECT_TRUE(pasted.read.skipped.isEmpty());
    }
    // Comments alone are no channel list, but a value for a cell.
    EXPECT_FALSE(ChannelClipboard::paste("# only\ta comment\n", 1).isChannelList);
}

} // namespace
