/*
 * Carries out File > New, Open and Save, and the recovery of unsaved plans. Every read goes
 * through openFile, which runs readPlanFile inside a recorded history step and then applies the
 * settings problem and the band that came with the file. Only a real data file marks the history
 * saved. Kept and recovered plans open through openUnsaved, which has the Autosave owned here
 * write this copy's recovery file before the ended copy's file is removed.
 */
#include "datafile/gui/FileCommands.h"

#include "codeplug/Codeplug.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "codeplug/gui/CodeplugMessages.h"
#include "datafile/Autosave.h"
#include "datafile/CodeplugFile.h"
#include "datafile/UnsavedPlan.h"
#include "datafile/gui/DataFileMessages.h"
#include "datafile/gui/RecoverDialog.h"
#include "ui/ModalRun.h"
#include "ui/ProgramClosing.h"

#include <QFileInfo>

// The Autosave has this object as its Qt parent, so it is destroyed together with the commands.
FileCommands::FileCommands(QWidget* window, Session& session, const ProgramClosing& closing)
    : QObject(window), m_window(window), m_session(session), m_closing(closing),
      m_autosave(new Autosave(session, this)) {}

// Clearing the channels and resetting the features form a single undo step, and only after an Ok.
void FileCommands::newPlan() {
    if (showMessage(m_window, DataFileMessages::allDataCleared()) != QMessageBox::Ok)
        return;
    m_session.history().record(PlanSteps::newPlan(), [this] {
        m_session.codeplug().clearChannels();
        m_session.codeplug().resetFeatures();
    });
}

namespace {
FileRequest dataFileRequest(FileRequest::Mode mode) {
    FileRequest request;
    request.mode = mode;
    request.caption =
        mode == FileRequest::Mode::Open ? FileCommands::tr("Open") : FileCommands::tr("Save");
    request.filter = DataFile::dialogFilter();
    return request;
}
} // namespace

void FileCommands::open() {
    FileRequest request = dataFileRequest(FileRequest::Mode::Open);
    request.initialPath = m_fileName;
    const QString path = askFileName(m_window, request);
    if (path.isEmpty())
        return;
    m_fileName = path;
    (void)openFile(path, OpenAs::DataFile);
}

// Replacing the plan is recorded so that it can be undone. The lambda fills `read`, `opened`,
// `error` and `status`, which are checked afterwards.
bool FileCommands::openFile(const QString& path, OpenAs as) {
    Opened opened;
    QString error;
    DataFile::ReadStatus status = DataFile::ReadStatus::Ok;
    bool read = false;
    const QString& step = as == OpenAs::DataFile ? PlanSteps::open() : PlanSteps::openUnsaved();
    m_session.history().record(step, [&] {
        read = readPlanFile(path, m_session.settings(), m_session.codeplug(), &opened, &error,
                            &status);
    });
    // Only NotFound is reported as a file that cannot be opened. Every other failed status is
    // shown as a wrong file type.
    if (!read) {
        showMessage(m_window, status == DataFile::ReadStatus::NotFound
                                  ? DataFileMessages::cannotOpenFile(path)
                                  : DataFileMessages::incorrectFileType(path));
        return false;
    }
    // A data file is what the plan now equals; a kept or recovered plan is in no file of the
    // user's, so it stays modified until it is saved.
    if (as == OpenAs::DataFile)
        m_session.history().markSaved();
    if (!opened.settingsProblem.isEmpty())
        m_session.noteSettingsProblem(opened.settingsProblem);
    // The file's band becomes the session's band. A full band list only brings a warning.
    m_session.setBand(opened.bandText, BandSource::DataFile);
    if (opened.bandListFull)
        showMessage(m_window, CodeplugMessages::bandListFull(opened.bandText));
    return true;
}

// False only when the file could not be read. If saveNow fails, the plan stays open but the ended
// copy's recovery file is kept.
bool FileCommands::openUnsaved(const QString& path) {
    if (!openFile(path, OpenAs::UnsavedPlan))
        return false;
    // The ended copy's file goes only once this copy keeps the plan itself.
    if (m_autosave->saveNow())
        UnsavedPlan::discardRecovered(path);
    emit unsavedPlanOpened(path);
    return true;
}

void FileCommands::recover() {
    const QList<UnsavedPlan::FoundPlan> plans = UnsavedPlan::findPlans();
    if (plans.isEmpty()) {
        showMessage(m_window, DataFileMessages::noUnsavedPlans());
        return;
    }
    RecoverDialog dialog(plans, m_window);
    // Cancel, or an accept with nothing chosen, opens nothing.
    if (execModal(dialog) != QDialog::Accepted || dialog.chosenPath().isEmpty())
        return;
    (void)openUnsaved(dialog.chosenPath());
}

void FileCommands::offerRecovered() {
    const QList<UnsavedPlan::FoundPlan> recovered = UnsavedPlan::findRecovered();
    if (recovered.isEmpty())
        return;
    // findRecovered lists the newest first, so only the latest ended session is asked about. Older
    // ones remain for Recover.
    const UnsavedPlan::FoundPlan& newest = recovered.first();
    switch (
        showMessage(m_window, DataFileMessages::recoveredPlanFound(newest.time, newest.channels))) {
    case QMessageBox::Open:
        // Not once the program is being ended while the question was open.
        if (!m_closing.isClosing())
            (void)openUnsaved(newest.path);
        break;
    case QMessageBox::Discard:
        UnsavedPlan::discardRecovered(newest.path);
        break;
    default: // Later: offered again at the next start, and listed by Recover.
        break;
    }
}

// Always asks for a name. The dialog starts at "Untitled" in the folder of the last file, so
// plans/a.QL7 gives plans/Untitled, and it starts at a bare "Untitled" before any file.
bool FileCommands::save() {
    FileRequest request = dataFileRequest(FileRequest::Mode::Save);
    request.defaultSuffix = DataFile::Extension;
    const QString folder = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).path();
    request.initialPath =
        folder.isEmpty() ? tr("Untitled") : folder + QLatin1Char('/') + tr("Untitled");
    const QString chosen = askFileName(m_window, request);
    if (chosen.isEmpty())
        return false;
    // The name that is written and remembered is the one withExtension returns, not the raw
    // choice.
    const QString path = DataFile::withExtension(chosen);
    m_fileName = path;
    QString error;
    if (!writePlanFile(path, m_session.settings(), m_session.codeplug(), &error)) {
        showMessage(m_window, DataFileMessages::cannotSaveFile(path, error));
        return false;
    }
    // Only a successful write marks the plan saved. After a failure the plan stays modified.
    m_session.history().markSaved();
    return true;
}
