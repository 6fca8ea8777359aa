/*
 * Lets the user import the channel table from a CSV file and export it to one. Both commands first
 * commit any open edit through the session, then ask for a path starting from the last one chosen,
 * and remember the new path for the next dialog even when the command then fails. Import reads at
 * most MaxCsvFileSize bytes, parses them, and asks before it replaces the channels. Export writes
 * every channel, and both report the channels that were left out.
 */
#include "CsvCommands.h"

#include "ChannelCsv.h"
#include "DataFileMessages.h"
#include "codeplug/Codeplug.h"
#include "codeplug/Session.h"
#include "settings/SafeFile.h"

namespace {

// No channel list of 80 channels comes near this.
constexpr qint64 MaxCsvFileSize = 4 * 1024 * 1024;

// Both directions share the CSV filter and the "csv" suffix; only the caption depends on the mode.
FileRequest csvFileRequest(FileRequest::Mode mode, const QString& initialPath) {
    FileRequest request;
    request.mode = mode;
    request.caption = mode == FileRequest::Mode::Open ? QStringLiteral("Import CSV")
                                                      : QStringLiteral("Export CSV");
    request.filter = DataFileMessages::CsvFilter;
    request.initialPath = initialPath;
    request.defaultSuffix = QStringLiteral("csv");
    return request;
}

} // namespace

CsvCommands::CsvCommands(QWidget* window, Session& session)
    : QObject(window), m_window(window), m_session(session) {}

void CsvCommands::Import() {
    m_session.finishEdits();
    const QString path = askFileName(m_window, csvFileRequest(FileRequest::Mode::Open, m_fileName));
    if (path.isEmpty())
        return;
    m_fileName = path;
    QByteArray bytes;
    QString error;
    SafeFile::ReadFailure failure = SafeFile::ReadFailure::None;
    // A missing file gets "Cannot open file"; any other read failure, such as a file over 4 MB,
    // falls through and is reported as not a channel list with the read's own reason.
    if (!SafeFile::read(path, MaxCsvFileSize, &bytes, &error, &failure) &&
        failure == SafeFile::ReadFailure::Missing) {
        showMessage(m_window, DataFileMessages::cannotOpenFile(path));
        return;
    }
    ChannelCsv::ImportResult imported;
    if (failure == SafeFile::ReadFailure::None)
        imported = ChannelCsv::read(bytes);
    else
        imported.error = error;
    if (!imported.ok) {
        showMessage(m_window, DataFileMessages::notAChannelList(path, imported.error));
        return;
    }
    // The question comes only after the bytes parsed, so a bad file never asks; Cancel leaves the
    // channels untouched.
    if (showMessage(m_window, DataFileMessages::allDataCleared()) != QMessageBox::Ok)
        return;
    m_session.codeplug().setChannels(imported.channels);
    if (!imported.skipped.isEmpty())
        showMessage(m_window, DataFileMessages::csvLinesLeftOut(imported.imported,
                                                                int(imported.skipped.size()),
                                                                imported.skipped, true));
}

void CsvCommands::Export() {
    m_session.finishEdits();
    const QString path = askFileName(m_window, csvFileRequest(FileRequest::Mode::Save, m_fileName));
    if (path.isEmpty())
        return;
    m_fileName = path;
    const ChannelTable& channels = m_session.codeplug().channels();
    const ChannelCsv::ExportResult exported = ChannelCsv::write(channels);
    QString error;
    if (!SafeFile::save(path, exported.bytes, &error)) {
        showMessage(m_window, DataFileMessages::cannotSaveFile(path, error));
        return;
    }
    if (exported.skipped.isEmpty())
        return;
    // Counts the rows in use. With 30 in use and 2 skipped, the message says 28 went out and lists
    // the 2.
    int used = 0;
    for (int row = 1; row <= ChannelTable::ChannelCount; ++row)
        used += channels.isInUse(row) ? 1 : 0;
    const int leftOut = int(exported.skipped.size());
    showMessage(m_window, DataFileMessages::csvLinesLeftOut(used - leftOut, leftOut,
                                                            exported.skipped, false));
}
