#pragma once

#include <QObject>
#include <QString>

class QWidget;
class Session;

// File > New, Open... and Save: the questions, the file dialogs and the messages around the
// data file. The dialogs remember the last file name between commands.
class FileCommands : public QObject {
    Q_OBJECT
public:
    // Messages and file dialogs are shown over `window`.
    FileCommands(QWidget* window, Session& session);

    void New();
    void Open();
    void Save();

    const QString& fileName() const { return m_fileName; }

private:
    QWidget* m_window;
    Session& m_session;
    QString m_fileName;
};
