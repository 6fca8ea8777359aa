#pragma once

#include <QObject>
#include <QString>

class QWidget;
class Session;

// File > Import CSV... and Export CSV...: the channel plan exchanged as a CSV file in the
// common radio-programming layout. The optional features and the band stay as they are.
class CsvCommands : public QObject {
    Q_OBJECT
public:
    // Messages and file dialogs are shown over `window`.
    CsvCommands(QWidget* window, Session& session);

    // Reads a file and, after a question, replaces the channel rows with its channels; the
    // lines left out are listed in one message. A file that gives no channel changes nothing.
    void importList();
    // Writes every used channel; channels whose cells the format cannot hold are listed. A plan
    // that gives no line writes no file.
    void exportList();

private:
    QWidget* m_window;
    Session& m_session;
    QString m_fileName; // the last CSV file, where the dialogs start
};
