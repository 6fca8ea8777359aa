#pragma once

#include "ChannelCsv.h"
#include "ui/Prompts.h"

#include <QStringList>

// The messages of the File commands. A file's name is followed directly by the full-width
// comma that begins the text.
namespace DataFileMessages {

inline MessageRequest allDataCleared() {
    return {QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("All data will be cleared."), QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Cancel};
}

inline MessageRequest fileError(const QString& path, const QString& what) {
    return {QMessageBox::Warning, QStringLiteral("Error"), path + QStringLiteral("，") + what,
            QMessageBox::Ok, QMessageBox::Ok};
}

inline MessageRequest incorrectFileType(const QString& path) {
    return fileError(path, QStringLiteral("Incorrect file type"));
}

inline MessageRequest cannotOpenFile(const QString& path) {
    return fileError(path, QStringLiteral("Cannot open file"));
}

inline MessageRequest cannotSaveFile(const QString& path, const QString& reason) {
    return fileError(path, QStringLiteral("Cannot save file: ") + reason);
}

inline const QString CsvFilter = QStringLiteral("CSV File(*.csv)");

inline MessageRequest notAChannelList(const QString& path, const QString& reason) {
    return fileError(path, QStringLiteral("Not a channel list: ") + reason);
}

// What a CSV import or export did, in one summary line ("12 channels imported; 500 lines left
// out"); the lines or channels left out are listed in the message's details, which scroll, so
// that the message fits the screen however many there are. `leftOut` counts all of them,
// `listed` may hold only the first ones.
inline MessageRequest csvLinesLeftOut(int done, int leftOut,
                                      const QList<ChannelCsv::Skipped>& listed, bool import) {
    const auto count = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    const QString summary =
        import ? count(done, "channel imported", "channels imported") + QStringLiteral("; ") +
                     count(leftOut, "line left out", "lines left out")
               : count(done, "channel exported", "channels exported") + QStringLiteral("; ") +
                     count(leftOut, "channel left out", "channels left out");
    QStringList lines{import ? QStringLiteral("These lines were not imported:")
                             : QStringLiteral("These channels were not exported:")};
    for (const ChannelCsv::Skipped& s : listed)
        lines << QStringLiteral("Location %1: %2").arg(s.location, s.reason);
    if (leftOut > listed.size())
        lines << QStringLiteral("... and %1 more").arg(leftOut - listed.size());
    MessageRequest request{QMessageBox::Information,
                           import ? QStringLiteral("Import CSV") : QStringLiteral("Export CSV"),
                           summary, QMessageBox::Ok, QMessageBox::Ok};
    request.detailedText = lines.join(QLatin1Char('\n'));
    return request;
}

} // namespace DataFileMessages
