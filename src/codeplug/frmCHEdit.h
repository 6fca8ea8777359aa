#pragma once

#include "shell/ChildWindow.h"

class ChannelTableModel;
class Codeplug;
class QPushButton;
class QTableView;

// "Channel Information": the channel table in a grid showing 16 channels at a time, with the
// row commands below it.
class frmCHEdit : public ChildWindow {
    Q_OBJECT
public:
    frmCHEdit(Codeplug& codeplug, ClosingQuery isClosing, QWidget* parent);

    QTableView* grid() const { return m_grid; }
    ChannelTableModel* model() const { return m_model; }

    // The current cell as table row (1..80) and column (1..7).
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    static constexpr int VisibleRows = 16;

private:
    void layOut();

    Codeplug& m_codeplug;
    ChannelTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_delete = nullptr;
};
