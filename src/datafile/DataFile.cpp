#include "datafile/DataFile.h"

#include "base/SafeFile.h"
#include "codeplug/ChannelText.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

const QByteArray LineBreak = "\r\n";
constexpr QByteArrayView Separator = " | ";
constexpr QLatin1StringView CellSeparator(" | "); // the same, as text
constexpr int BandLine = 4;
constexpr int FirstFeatureLine = 5;
constexpr int FirstChannelLine = 13;
constexpr int BandTextStart = 6; // character position, counted from 1

// Each feature's line: its key word, and the character position (from 1) of its index digit.
struct FeatureLine {
    Feature feature;
    const char* keyWord;
    int indexPosition;
};
constexpr FeatureLine FeatureLines[] = {
    {Feature::Squelch, "Squelch", 9},      {Feature::BatterySave, "BatSave", 9},
    {Feature::TimeOutTimer, "TxT.O.T", 9}, {Feature::SideButton3, "TONE", 6},
    {Feature::VoiceLevel, "BAO", 5},       {Feature::Voice, "VOICE", 7},
};

// The data file holds 8-bit text; Latin-1 maps every byte to one character and back, so any
// byte of a cell survives a load and a save unchanged.
QByteArray bytesOf(const QString& text) { return text.toLatin1(); }
QString textOf(QByteArrayView bytes) { return QString::fromLatin1(bytes); }

// Appends a cell's Latin-1 bytes without a temporary: a plan has 640 cells.
void appendLatin1(QByteArray* out, const QString& text) {
    for (const QChar c : text)
        out->append(char(c.unicode()));
}

} // namespace

namespace DataFile {

QByteArray compose(const Contents& contents) {
    QByteArray out;
    out.reserve(8 * 1024); // a saved plan is about 6 KB
    out += bytesOf(Header) + LineBreak + LineBreak + LineBreak;
    out += "BAND " + bytesOf(contents.bandText) + LineBreak;
    for (const FeatureLine& line : FeatureLines) {
        out += QByteArray(line.keyWord) + ' ' +
               QByteArray::number(contents.features.index(line.feature)) + ' ' +
               bytesOf(contents.features.itemText(line.feature)) + LineBreak;
    }
    out += LineBreak + LineBreak;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        out += "CH";
        for (int column = 0; column < ChannelTable::Cols; ++column) {
            appendLatin1(&out, ChannelText::cell(contents.channels, row, column));
            out += Separator;
        }
        out += LineBreak;
    }
    return out;
}

bool parse(const QByteArray& bytes, Contents* result) {
    if (bytes.size() > MaxFileSize)
        return false;
    // The lines are views into the bytes: only the texts kept are copied.
    std::array<QByteArrayView, LineCount> lines;
    const QByteArrayView all(bytes);
    qsizetype start = 0;
    for (QByteArrayView& line : lines) {
        if (start >= all.size())
            return false; // fewer lines than a data file has
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        line = all.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
    }
    if (textOf(lines[0]) != Header)
        return false;

    // The options first: the file is refused before anything of `result` changes.
    FeatureSettings features;
    for (int i = 0; i < FeatureCount; ++i) {
        const FeatureLine& line = FeatureLines[i];
        const QByteArrayView text = lines[FirstFeatureLine - 1 + i];
        if (text.size() < line.indexPosition)
            return false;
        const char digit = text[line.indexPosition - 1];
        if (digit < '0' || digit > '9' || !features.setIndex(line.feature, digit - '0'))
            return false;
    }
    const QByteArrayView bandLine = lines[BandLine - 1];
    result->bandText =
        bandLine.size() >= BandTextStart ? textOf(bandLine.sliced(BandTextStart - 1)) : QString();
    result->features = features;
    // Every row is set, so nothing of an earlier plan in `result` stays.
    ChannelTable& channels = result->channels;
    // The channel lines as one text, each byte one character as Latin-1 maps them, so that a
    // line's place in the bytes is its place in the text; the cells are views of it, and only a
    // cell that keeps its text copies it.
    const QByteArrayView firstLine = lines[FirstChannelLine - 1];
    const QByteArrayView lastLine = lines[FirstChannelLine - 2 + ChannelTable::ChannelCount];
    const qsizetype blockStart = firstLine.data() - all.data();
    const QString block =
        textOf(all.sliced(blockStart, lastLine.data() + lastLine.size() - firstLine.data()));
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        const QByteArrayView bytesOfLine = lines[FirstChannelLine - 2 + row];
        const QStringView line = QStringView(block).sliced(
            bytesOfLine.data() - all.data() - blockStart, bytesOfLine.size());
        Channel channel;
        qsizetype position = 2; // just after "CH"
        for (int column = 0; column < ChannelTable::Cols; ++column) {
            const qsizetype found = position < 0 ? -1 : line.indexOf(CellSeparator, position);
            if (found < 0)
                position = -1; // this cell and the remaining cells of the row are empty
            const QStringView text =
                found < 0 ? QStringView() : line.sliced(position, found - position);
            if (column == ColNumber)
                channels.setNumberText(row, text);
            else
                ChannelText::setCell(channel, column, text);
            if (found >= 0)
                position = found + CellSeparator.size();
        }
        channels.setChannel(row, std::move(channel));
    }
    return true;
}

QString notADataFileReason() {
    return QCoreApplication::translate("DataFile", "not a QELTA70 plan");
}

bool read(const QString& path, Contents* contents, QString* error, ReadStatus* status) {
    const auto fail = [&](ReadStatus kind, const QString& reason) {
        if (status)
            *status = kind;
        if (error)
            *error = reason;
        return false;
    };
    // A pipe or a device is no data file: it is refused without waiting on it.
    QByteArray bytes;
    QString reason;
    SafeFile::ReadFailure failure = SafeFile::ReadFailure::None;
    if (!SafeFile::read(path, MaxFileSize, &bytes, &reason, &failure)) {
        return fail(failure == SafeFile::ReadFailure::Missing ? ReadStatus::NotFound
                                                              : ReadStatus::IncorrectType,
                    reason);
    }
    if (!parse(bytes, contents))
        return fail(ReadStatus::IncorrectType, notADataFileReason());
    if (status)
        *status = ReadStatus::Ok;
    return true;
}

bool write(const QString& path, const Contents& contents, QString* error) {
    return SafeFile::save(path, compose(contents), error);
}

QString withExtension(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + Extension;
}

} // namespace DataFile
