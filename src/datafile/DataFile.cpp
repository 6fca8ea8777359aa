#include "datafile/DataFile.h"

#include "settings/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

const QByteArray LineBreak = "\r\n";
const QByteArray Separator = " | ";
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
QString textOf(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

} // namespace

namespace DataFile {

QByteArray compose(const Contents& contents) {
    QByteArray out;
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
        for (int column = 0; column < ChannelTable::Cols; ++column)
            out += bytesOf(contents.channels.TextMatrix(row, column)) + Separator;
        out += LineBreak;
    }
    return out;
}

bool parse(const QByteArray& bytes, Contents* result) {
    if (bytes.size() > MaxFileSize)
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    if (bytes.endsWith('\n'))
        lines.removeLast(); // the break ended the last line; it starts no new one
    if (lines.size() > LineCount)
        lines.resize(LineCount);
    if (lines.size() < LineCount)
        return false;
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (textOf(lines[0]) != Header)
        return false;

    Contents contents;
    contents.bandText = textOf(lines[BandLine - 1].mid(BandTextStart - 1));
    for (int i = 0; i < FeatureCount; ++i) {
        const FeatureLine& line = FeatureLines[i];
        const QByteArray& text = lines[FirstFeatureLine - 1 + i];
        if (text.size() < line.indexPosition)
            return false;
        const char digit = text[line.indexPosition - 1];
        if (digit < '0' || digit > '9' || !contents.features.setIndex(line.feature, digit - '0'))
            return false;
    }
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row) {
        const QByteArray& line = lines[FirstChannelLine - 2 + row];
        qsizetype position = 2; // just after "CH"
        for (int column = 0; column < ChannelTable::Cols; ++column) {
            const qsizetype found = position < 0 ? -1 : line.indexOf(Separator, position);
            if (found < 0) {
                contents.channels.setTextMatrix(row, column, QString());
                position = -1; // the remaining cells of the row are empty too
                continue;
            }
            contents.channels.setTextMatrix(row, column,
                                            textOf(line.mid(position, found - position)));
            position = found + Separator.size();
        }
    }
    *result = contents;
    return true;
}

QString notADataFileReason() { return QStringLiteral("not a QELTA70 plan"); }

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
