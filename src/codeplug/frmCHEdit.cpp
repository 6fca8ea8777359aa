/*
 * Builds the Channel Information window: a grid over a ChannelTableModel of the codeplug, with the
 * CH Up, CH Dn and CH Del buttons below it. The constructor makes the grid and the buttons, then
 * layOut() sizes all of them from the header texts and the twips lengths, and the current cell
 * starts at channel 1's RX Frequency. currentRow(), currentColumn() and setCurrentCell() convert
 * between the grid's indexes and table rows and columns through the model.
 */
#include "frmCHEdit.h"

#include "ChannelTableModel.h"
#include "Codeplug.h"
#include "shell/Twips.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace {
// Layout lengths in twips.
constexpr int GridLeft = 120;
constexpr int GridTop = 120;
// The GridExtra lengths pad the grid beyond its columns and rows; the WindowExtra lengths pad the
// window beyond the grid and the buttons.
constexpr int GridExtraWidth = 350;
constexpr int GridExtraHeight = 190;
constexpr int ButtonWidth = 1335;
constexpr int ButtonHeight = 375;
// The step between the buttons' left edges; it is 15 twips less than ButtonWidth, so neighbouring
// buttons overlap by that much.
constexpr int ButtonPitch = 1320;
constexpr int ButtonGap = 240;
constexpr int WindowExtraWidth = 400;
constexpr int WindowExtraHeight = 620;
} // namespace

frmCHEdit::frmCHEdit(Codeplug& codeplug, ClosingQuery isClosing, QWidget* parent)
    : ChildWindow(std::move(isClosing), parent), m_codeplug(codeplug) {
    setObjectName(QStringLiteral("frmCHEdit"));
    setWindowTitle(QStringLiteral("Channel Information"));

    m_model = new ChannelTableModel(m_codeplug, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setModel(m_model);
    // One cell at a time is selected, and no key or click opens an editor in the grid itself.
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is made wide enough for every column; only VisibleRows rows show, so the vertical
    // bar stays.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Fixed sections keep the sizes that layOut() gives them.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setHighlightSections(false);

    const auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // A click on a button leaves the focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_up = makeButton("Cmd1UP", QStringLiteral("CH &Up"));
    m_down = makeButton("Cmd1Down", QStringLiteral("CH &Dn"));
    m_delete = makeButton("Cmd1Canel", QStringLiteral("CH &Del"));

    // Needs the model set and the buttons made, since it measures the grid's headers and places
    // all three buttons.
    layOut();
    setCurrentCell(1, ColRxFrequency);
}

void frmCHEdit::layOut() {
    // Columns are sized to their header texts; the grid shows the header and 16 rows.
    m_grid->resizeColumnsToContents();
    QHeaderView* columns = m_grid->horizontalHeader();
    QHeaderView* rows = m_grid->verticalHeader();
    // The row header's width counts in, so the grid also covers the channel numbers.
    int columnsWidth = rows->sizeHint().width();
    for (int c = 0; c < m_model->columnCount(); ++c)
        columnsWidth += columns->sectionSize(c);
    const int gridWidth = columnsWidth + twipsToPixelsX(*this, GridExtraWidth);
    // Row 0's height stands for every row's.
    const int gridHeight = VisibleRows * rows->sectionSize(0) + columns->sizeHint().height() +
                           twipsToPixelsY(*this, GridExtraHeight);
    const int gridLeft = twipsToPixelsX(*this, GridLeft);
    const int gridTop = twipsToPixelsY(*this, GridTop);
    m_grid->setGeometry(gridLeft, gridTop, gridWidth, gridHeight);

    // The buttons keep their pitch; CH Del's right edge lines up with the grid's.
    const int width = twipsToPixelsX(*this, ButtonWidth);
    const int height = twipsToPixelsY(*this, ButtonHeight);
    const int pitch = twipsToPixelsX(*this, ButtonPitch);
    const int top = gridTop + gridHeight + twipsToPixelsY(*this, ButtonGap);
    // With R as the grid's right edge, CH Del starts at R - width, CH Dn one pitch to its left,
    // and CH Up two pitches to its left.
    const int deleteLeft = gridLeft + gridWidth - width;
    m_delete->setGeometry(deleteLeft, top, width, height);
    m_down->setGeometry(deleteLeft - pitch, top, width, height);
    m_up->setGeometry(deleteLeft - 2 * pitch, top, width, height);

    // The window's size is the grid's width plus a margin, and the buttons' bottom plus a margin;
    // it cannot be resized.
    setFixedSize(gridWidth + twipsToPixelsX(*this, WindowExtraWidth),
                 top + height + twipsToPixelsY(*this, WindowExtraHeight));
}

int frmCHEdit::currentRow() const {
    const QModelIndex index = m_grid->currentIndex();
    // Row 0 means there is no current cell.
    return index.isValid() ? ChannelTableModel::tableRow(index) : 0;
}

int frmCHEdit::currentColumn() const {
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? ChannelTableModel::tableColumn(index) : 0;
}

void frmCHEdit::setCurrentCell(int row, int column) {
    // The model maps the table row and column to its index, and the grid moves its current cell
    // there.
    m_grid->setCurrentIndex(m_model->indexOf(row, column));
}
