#pragma once

#include <QObject>
#include <QString>

class Autosave;
class QWidget;
class ProgramClosing;
class Session;

// File > New, Open..., Save and Recover Unsaved Plan...: the questions, the file dialogs and
// the messages around the data file, and the plan's recovery file (Autosave). The dialogs
// remember the last file name between commands.
class FileCommands : public QObject {
    Q_OBJECT
public:
    // Messages and file dialogs are shown over `window`.
    FileCommands(QWidget* window, Session& session, const ProgramClosing& closing);

    void newPlan();
    void open();
    // True when the plan was saved.
    bool save();

    // File > Recover Unsaved Plan...: the kept and recovered plans, newest first; the one
    // chosen opens as openUnsaved() opens it.
    void recover();

    // At start-up: offers the newest recovery file of a copy that ended unexpectedly, to open
    // now, later, or never.
    void offerRecovered();

    // Opens a kept or recovered plan as Open opens a data file, as one undoable step, and
    // leaves the plan modified: it is saved in no file of the user's. A recovery file of a
    // copy that ended is removed once the plan is in this copy's own recovery file.
    bool openUnsaved(const QString& path);

    const QString& fileName() const { return m_fileName; }
    Autosave& autosave() { return *m_autosave; }

signals:
    // A kept or recovered plan was opened.
    void unsavedPlanOpened(const QString& path);

private:
    enum class OpenAs { DataFile, UnsavedPlan };
    bool openFile(const QString& path, OpenAs as);

    QWidget* m_window;
    Session& m_session;
    const ProgramClosing& m_closing;
    QString m_fileName;
    Autosave* m_autosave = nullptr;
};
