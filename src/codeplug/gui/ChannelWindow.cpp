#include "codeplug/gui/ChannelWindow.h"

#include "codeplug/ChannelTableModel.h"
#include "codeplug/ChannelText.h"
#include "codeplug/Codeplug.h"
#include "codeplug/FrequencyText.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "codeplug/gui/ChannelCellDelegate.h"
#include "codeplug/gui/CodeplugMessages.h"
#include "ui/ProgramClosing.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {
// Layout lengths in twips.
constexpr int GridLeft = 120;
constexpr int GridTop = 120;
constexpr int GridExtraWidth = 350;
constexpr int ButtonWidth = 1335;
constexpr int ButtonHeight = 375;
constexpr int ButtonPitch = 1320;
constexpr int ButtonGap = 240;
constexpr int WindowExtraWidth = 400;
constexpr int WindowExtraHeight = 620;

// The last row that CH Dn moves: channel 16 is never moved down, and row 80 has no row below.
constexpr int NoMoveDownRow = 16;

bool isOpenKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// The grid has no search by typing: a letter or digit on it leaves the current cell alone.
// When the current cell moves while a cell is edited, the editor commits and closes first, as
// leaving it by a click does.
class ChannelGrid : public QTableView {
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString&) override {}

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (auto* cells = qobject_cast<ChannelCellDelegate*>(itemDelegate()))
            cells->finishEditing();
        QTableView::currentChanged(current, previous);
    }
};
} // namespace

ChannelWindow::ChannelWindow(Session& session, const ProgramClosing& closing, QWidget* parent)
    : ChildWindow(parent), m_session(session), m_closing(closing), m_codeplug(session.codeplug()) {
    setObjectName(QStringLiteral("frmCHEdit"));
    setWindowTitle(tr("Channel Information"));

    m_model = new ChannelTableModel(m_codeplug, m_session.history(), this);
    m_grid = new ChannelGrid(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setModel(m_model);
    m_cells = new ChannelCellDelegate(m_grid);
    m_grid->setItemDelegate(m_cells);
    connect(m_cells, &ChannelCellDelegate::frequencyWritten, this,
            [this](const QModelIndex&, Frequency frequency) {
                if (FrequencyText::outsideBand(frequency.units(), m_session.bandText()) &&
                    m_prompting == Prompting::Allowed && !programClosing())
                    showMessage(this, CodeplugMessages::frequencyOutOfRange());
            });
    // A text that is no number leaves the cell, and it stays (or becomes) the current one.
    connect(m_cells, &ChannelCellDelegate::frequencyRefused, this,
            [this](const QModelIndex& index) { m_grid->setCurrentIndex(index); });
    // Single cells, or whole rows by their numbers; Shift and Ctrl extend the selection.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setTabKeyNavigation(false);
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->setWordWrap(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setHighlightSections(false);
    m_grid->installEventFilter(this);
    m_grid->setCornerButtonEnabled(false);
    m_corner = new QLabel(ChannelTable::headerTexts().at(ColNumber), m_grid);
    m_corner->setObjectName(QStringLiteral("CornerHeader"));
    m_corner->setAlignment(Qt::AlignCenter);
    m_corner->setAutoFillBackground(true);
    m_corner->setBackgroundRole(QPalette::Button);
    connect(m_grid, &QTableView::clicked, this, [this] {
        // A click that extends the selection only selects.
        if (!(QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            openCurrentCell();
    });

    const auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // A click leaves the focus on the grid. CH Dn and CH Del share the mnemonic D, so Alt+D
        // moves the focus between them and Space presses the one that has it.
        button->setFocusPolicy(Qt::TabFocus);
        return button;
    };
    m_up = makeButton("Cmd1UP", tr("CH &Up"));
    m_down = makeButton("Cmd1Down", tr("CH &Dn"));
    m_delete = makeButton("Cmd1Canel", tr("CH &Del"));
    connect(m_up, &QPushButton::clicked, this, &ChannelWindow::onChannelUp);
    connect(m_down, &QPushButton::clicked, this, &ChannelWindow::onChannelDown);
    connect(m_delete, &QPushButton::clicked, this, &ChannelWindow::onChannelDelete);

    connect(&m_codeplug, &Codeplug::editsDue, this, &ChannelWindow::hideEditors);

    layOut();
    setCurrentCell(1, ColRxFrequency);
}

bool ChannelWindow::programClosing() const { return m_closing.isClosing(); }

int ChannelWindow::cellWidth(const QString& text) const {
    // What the grid's delegate asks for a cell with this text.
    QStyleOptionViewItem option;
    option.initFrom(m_grid);
    option.font = m_grid->font();
    option.fontMetrics = m_grid->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.displayAlignment = Qt::AlignCenter;
    const int gridLine = m_grid->showGrid() ? 1 : 0;
    return m_grid->style()
               ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_grid)
               .width() +
           gridLine;
}

int ChannelWindow::headerWidth(const QHeaderView* header, const QString& text) const {
    QStyleOptionHeader option;
    option.initFrom(header);
    option.fontMetrics = header->fontMetrics();
    option.text = text;
    option.textAlignment = Qt::AlignCenter;
    return header->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header)
        .width();
}

void ChannelWindow::layOut() {
    // Each column is as wide as its header text and the widest text its editors can write, so
    // every value typed or picked shows whole; a longer text from a file is elided. The grid
    // shows the header and exactly 16 rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    QHeaderView* columns = m_grid->horizontalHeader();
    QHeaderView* rows = m_grid->verticalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int width = headerWidth(columns, ChannelTable::headerTexts().at(c + 1));
        for (const QString& text : ChannelText::editableTexts(c + ChannelTable::FirstDataColumn))
            width = std::max(width, cellWidth(text));
        columns->resizeSection(c, width);
    }
    // The channel numbers have two digits; "No." heads them in the corner.
    const int numbersWidth = std::max(headerWidth(rows, QStringLiteral("88")),
                                      headerWidth(rows, ChannelTable::headerTexts().at(ColNumber)));
    rows->setFixedWidth(numbersWidth);
    int columnsWidth = numbersWidth;
    for (int c = 0; c < m_model->columnCount(); ++c)
        columnsWidth += columns->sectionSize(c);
    const int gridWidth = columnsWidth + twipsToPixelsX(*this, GridExtraWidth);
    const int gridHeight = VisibleRows * rows->defaultSectionSize() + columns->sizeHint().height() +
                           2 * m_grid->frameWidth();
    const int gridLeft = twipsToPixelsX(*this, GridLeft);
    const int gridTop = twipsToPixelsY(*this, GridTop);
    m_grid->setGeometry(gridLeft, gridTop, gridWidth, gridHeight);
    // The header of the channel-number column sits in the grid's corner.
    m_corner->setGeometry(m_grid->frameWidth(), m_grid->frameWidth(), numbersWidth,
                          columns->sizeHint().height());

    // The buttons keep their pitch; CH Del's right edge lines up with the grid's.
    const int width = twipsToPixelsX(*this, ButtonWidth);
    const int height = twipsToPixelsY(*this, ButtonHeight);
    const int pitch = twipsToPixelsX(*this, ButtonPitch);
    const int top = gridTop + gridHeight + twipsToPixelsY(*this, ButtonGap);
    const int deleteLeft = gridLeft + gridWidth - width;
    m_delete->setGeometry(deleteLeft, top, width, height);
    m_down->setGeometry(deleteLeft - pitch, top, width, height);
    m_up->setGeometry(deleteLeft - 2 * pitch, top, width, height);

    setFixedSize(gridWidth + twipsToPixelsX(*this, WindowExtraWidth),
                 top + height + twipsToPixelsY(*this, WindowExtraHeight));
}

int ChannelWindow::currentRow() const {
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? ChannelTableModel::tableRow(index) : 0;
}

int ChannelWindow::currentColumn() const {
    const QModelIndex index = m_grid->currentIndex();
    return index.isValid() ? ChannelTableModel::tableColumn(index) : 0;
}

void ChannelWindow::setCurrentCell(int row, int column) {
    m_grid->setCurrentIndex(m_model->indexOf(row, column));
}

QList<int> ChannelWindow::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes()) {
        const int row = ChannelTableModel::tableRow(index);
        if (!rows.contains(row))
            rows.append(row);
    }
    if (rows.isEmpty() && currentRow() > 0)
        rows.append(currentRow());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ChannelWindow::typeIntoCurrentCell(const QString& text) {
    if (isEditing())
        return;
    // One value: the first field of the first line.
    const QString value = text.section(QLatin1Char('\n'), 0, 0)
                              .section(QLatin1Char('\t'), 0, 0)
                              .section(QLatin1Char(','), 0, 0)
                              .trimmed();
    const int r = currentRow();
    const int c = currentColumn();
    if (c == ColTxPower || c == ColBandwidth) {
        // A toggled cell takes either of its two texts.
        const auto take = [&](auto choice) {
            if (ChannelChoices::text(choice).compare(value, Qt::CaseInsensitive) == 0)
                m_model->setData(m_model->indexOf(r, c), QVariant::fromValue(choice));
        };
        if (c == ColTxPower) {
            for (TxPower power : ChannelChoices::all<TxPower>())
                take(power);
        } else {
            for (Bandwidth width : ChannelChoices::all<Bandwidth>())
                take(width);
        }
        return;
    }
    openCurrentCell();
    m_cells->typeIntoEditor(value);
    hideEditors();
    m_grid->setFocus(Qt::OtherFocusReason);
}

bool ChannelWindow::isEditing() const { return m_cells->isEditing(); }

void ChannelWindow::openCurrentCell() {
    const QModelIndex index = m_grid->currentIndex();
    const int c = currentColumn();
    if (!index.isValid() || !m_codeplug.channels().isInUse(currentRow())) {
        if (c == ColRxFrequency) {
            hideEditors();
            m_grid->edit(index);
        }
        return;
    }
    if (c == ColTxPower) {
        m_model->setData(index, QVariant::fromValue(ChannelChoices::toggled(
                                    m_codeplug.channel(currentRow()).txPower.value())));
    } else if (c == ColBandwidth) {
        m_model->setData(index, QVariant::fromValue(ChannelChoices::toggled(
                                    m_codeplug.channel(currentRow()).bandwidth.value())));
    } else {
        // One editor at a time: an open one commits first.
        hideEditors();
        m_grid->edit(index);
    }
}

void ChannelWindow::hideEditors(Prompting prompting) {
    const QScopedValueRollback<Prompting> scope(m_prompting, prompting);
    m_cells->finishEditing();
}

void ChannelWindow::hideEvent(QHideEvent* event) {
    // Hiding the window leaves the cell as a click elsewhere would: an open editor commits.
    // A minimised window keeps its editor, and a closing program keeps nothing.
    if (!event->spontaneous() && !programClosing())
        hideEditors();
    ChildWindow::hideEvent(event);
}

bool ChannelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        isOpenKey(static_cast<QKeyEvent*>(event)->key())) {
        openCurrentCell();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

void ChannelWindow::onChannelUp() {
    hideEditors();
    const int r = currentRow();
    if (r <= 1)
        return;
    m_session.history().record(PlanSteps::moveUp(r), [&] { m_codeplug.swapChannels(r, r - 1); });
    setCurrentCell(r - 1, currentColumn());
}

void ChannelWindow::onChannelDown() {
    hideEditors();
    const int r = currentRow();
    if (r <= 0 || r == NoMoveDownRow || r >= ChannelTable::ChannelCount)
        return;
    m_session.history().record(PlanSteps::moveDown(r), [&] { m_codeplug.swapChannels(r, r + 1); });
    setCurrentCell(r + 1, currentColumn());
}

void ChannelWindow::onChannelDelete() {
    hideEditors();
    const int r = currentRow();
    if (r <= 0)
        return;
    m_session.history().record(PlanSteps::deleteChannel(r), [&] { m_codeplug.clearChannel(r); });
}
