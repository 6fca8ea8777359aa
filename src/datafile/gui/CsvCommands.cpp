/*
 * Imports and exports the channel plan as a CSV file. importList reads the chosen file under a
 * wait cursor and stops with a message on a missing file, a file that is no channel list, or one
 * that gives no channel. Only after the user confirms does it replace all channels in one history
 * step and report the lines left out and the notes. exportList builds the bytes first and writes
 * them with SafeFile::save only when at least one channel came out. Both keep the last path as the
 * next dialog's start.
 */
#include "datafile/gui/CsvCommands.h"

#include "base/SafeFile.h"
#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "datafile/ChannelCsv.h"
#include "datafile/gui/DataFileMessages.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

// The two CSV dialogs share their filter and suffix and differ only in mode and caption.
FileRequest csvFileRequest(FileRequest::Mode mode, const QString& initialPath) {
    FileRequest request;
    request.mode = mode;
    request.caption = mode == FileRequest::Mode::Open ? CsvCommands::tr("Import CSV")
                                                      : CsvCommands::tr("Export CSV");
    request.filter = DataFileMessages::CsvFilter();
    request.initialPath = initialPath;
    request.defaultSuffix = QStringLiteral("csv");
    return request;
}

} // namespace

CsvCommands::CsvCommands(QWidget* window, Session& session)
    : QObject(window), m_window(window), m_session(session) {}

void CsvCommands::importList() {
    const QString path = askFileName(m_window, csvFileRequest(FileRequest::Mode::Open, m_fileName));
    if (path.isEmpty())
        return;
    // The path is kept even if reading then fails, so the next dialog starts at the same file.
    m_fileName = path;
    ChannelCsv::ImportResult imported;
    QString error;
    bool missing = false;
    bool read = false;
    {
        // A large file takes a moment: the pointer says so.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when the block ends, before any message box is shown.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        read = ChannelCsv::readFile(path, &imported, &error, &missing);
    }
    if (missing) {
        showMessage(m_window, DataFileMessages::cannotOpenFile(path));
        return;
    }
    // A failed readFile leaves its reason in `error`. A file that was read but holds no list
    // leaves its reason in imported.error.
    if (!read || !imported.ok) {
        showMessage(m_window,
                    DataFileMessages::notAChannelList(path, read ? imported.error : error));
        return;
    }
    // A list that gives no channel changes nothing and never asks the replace question. Its lines
    // left out follow in a second message.
    if (imported.imported == 0) {
        showMessage(m_window, DataFileMessages::nothingImported(path));
        if (!imported.skipped.isEmpty())
            showMessage(m_window, DataFileMessages::csvLinesLeftOut(0, imported.skipped,
                                                                    imported.skippedMore, true));
        return;
    }
    // Any answer but Ok, including closing the box, keeps the current channels.
    if (showMessage(m_window, DataFileMessages::channelsReplaced()) != QMessageBox::Ok)
        return;
    m_session.history().record(PlanSteps::importCsv(),
                               [&] { m_session.codeplug().setChannels(imported.channels); });
    QList<ChannelCsv::Skipped> notes = imported.assumedOffset;
    // Each row number of an imported channel outside the band adds a note after the assumed-offset
    // notes.
    for (int row : ChannelCsv::outsideBand(imported.channels, m_session.bandText()))
        notes.append({QString::number(row), ChannelCsv::outsideBandReason(m_session.bandText())});
    if (!imported.skipped.isEmpty() || !notes.isEmpty())
        showMessage(m_window, DataFileMessages::csvLinesLeftOut(imported.imported, imported.skipped,
                                                                imported.skippedMore, true, notes));
}

void CsvCommands::exportList() {
    const QString path = askFileName(m_window, csvFileRequest(FileRequest::Mode::Save, m_fileName));
    if (path.isEmpty())
        return;
    m_fileName = path;
    const ChannelCsv::ExportResult exported = ChannelCsv::write(m_session.codeplug().channels());
    // When no channel could be exported nothing is written, so a file already at the path stays
    // untouched.
    if (exported.exported == 0) {
        showMessage(m_window, DataFileMessages::nothingExported(path));
        if (!exported.skipped.isEmpty())
            showMessage(m_window, DataFileMessages::csvLinesLeftOut(0, exported.skipped, 0, false));
        return;
    }
    QString error;
    if (!SafeFile::save(path, exported.bytes, &error)) {
        showMessage(m_window, DataFileMessages::cannotSaveFile(path, error));
        return;
    }
    // A complete export ends without a message.
    if (exported.skipped.isEmpty())
        return;
    showMessage(m_window,
                DataFileMessages::csvLinesLeftOut(exported.exported, exported.skipped, 0, false));
}
