#pragma once

#include "codeplug/Codeplug.h"
#include "ui/ChildWindow.h"

#include <QList>

#include <functional>

class ChannelCellDelegate;
class ChannelTableModel;
class Codeplug;
class ProgramClosing;
class Session;
class QHeaderView;
class QLabel;
class QPushButton;
class QTableView;

// "Channel Information": the channel table in a grid showing 16 channels at a time, the
// in-cell editors, and the row commands below the grid.
//
// A click, Enter or Space on a data cell opens it: TX Power and W/N toggle in place, the other
// columns are edited through the grid's delegate (ChannelCellDelegate), which lays its editor
// over the cell and commits it when it loses the focus.
class ChannelWindow : public ChildWindow {
    Q_OBJECT
public:
    ChannelWindow(Session& session, const ProgramClosing& closing, QWidget* parent);

    QTableView* grid() const { return m_grid; }
    ChannelTableModel* model() const { return m_model; }

    // The current cell as table row (1..80) and column (1..7); 0 when there is none.
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    // The rows (1..80, ascending) the grid's selection touches; the current row when nothing
    // is selected.
    QList<int> selectedRows() const;

    // Puts a value into the current cell through that cell's own editor, as typing or picking
    // it would: the frequency editor's characters, snapping and band check, an item of the
    // list, one of a toggled cell's two texts. A value the cell cannot take changes nothing.
    void typeIntoCurrentCell(const QString& text);

    // Opens the current cell as a click on it does.
    void openCurrentCell();

    // Commits and hides an open editor; runs whenever the codeplug says edits are due, and
    // then warns of nothing when it is asked not to prompt.
    void hideEditors(Prompting prompting = Prompting::Allowed);
    bool isEditing() const;

    static constexpr int VisibleRows = 16;

protected:
    bool programClosing() const override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    int cellWidth(const QString& text) const;
    int headerWidth(const QHeaderView* header, const QString& text) const;
    void onChannelUp();
    void onChannelDown();
    void onChannelDelete();

    Session& m_session;
    const ProgramClosing& m_closing;
    Codeplug& m_codeplug;
    ChannelTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_corner = nullptr;
    ChannelCellDelegate* m_cells = nullptr;
    // Whether the commit under way may warn (see hideEditors).
    Prompting m_prompting = Prompting::Allowed;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_delete = nullptr;
};
