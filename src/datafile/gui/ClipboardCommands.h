#pragma once

#include <QObject>

class QMimeData;
class Session;
class ChannelWindow;

// Edit > Copy, Cut and Paste: channel rows of the channel window through the clipboard as text
// in the CSV layout (also tab-separated), and a single value into the current cell. None of
// them does anything while a cell editor is open: its own copy and paste work there.
class ClipboardCommands : public QObject {
    Q_OBJECT
public:
    ClipboardCommands(QObject* parent, Session& session);

    // The used channels of the rows the grid's selection touches (the current row when nothing
    // is selected) go to the clipboard; Cut then empties those rows as one undo step.
    void copy(ChannelWindow& window);
    void cut(ChannelWindow& window);
    // A channel list (CSV or tab-separated, with its header) lands from the current row
    // downwards as one undo step, and a message lists the lines left out and those that did
    // not fit below channel 80; any other text goes into the current cell as if typed there.
    void paste(ChannelWindow& window);

    // What Copy puts on the clipboard for these rows; null when none of them is used.
    static QMimeData* mimeDataOf(const Session& session, const QList<int>& rows);

private:
    bool copyRows(ChannelWindow& window, QList<int>* rows);

    Session& m_session;
};
