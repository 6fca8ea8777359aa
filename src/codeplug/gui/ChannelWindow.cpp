#include "codeplug/gui/ChannelWindow.h"

#include "codeplug/ChannelTableModel.h"
#include "codeplug/ChannelText.h"
#include "codeplug/Codeplug.h"
#include "codeplug/FrequencyText.h"
#include "codeplug/PlanSteps.h"
#include "codeplug/Session.h"
#include "codeplug/ToneList.h"
#include "codeplug/gui/CodeplugMessages.h"
#include "ui/ProgramClosing.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// The tone list shows this many tones at a time.
constexpr int ToneListRows = 16;

// The last row that CH Dn moves: channel 16 is never moved down, and row 80 has no row below.
constexpr int NoMoveDownRow = 16;

// What the frequency editor takes: ASCII digits and the point.
bool isFrequencyCharacter(QChar ch) {
    return (ch.isDigit() || ch == QLatin1Char('.')) && ch.unicode() < 128;
}

bool isCommitKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// The grid has no search by typing: a letter or digit on it leaves the current cell alone.
class ChannelGrid : public QTableView {
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString&) override {}
};
} // namespace

ChannelWindow::ChannelWindow(Session& session, const ProgramClosing& closing, QWidget* parent)
    : ChildWindow(parent), m_session(session), m_closing(closing), m_codeplug(session.codeplug()) {
    setObjectName(QStringLiteral("frmCHEdit"));
    setWindowTitle(QStringLiteral("Channel Information"));

    m_model = new ChannelTableModel(m_codeplug, this);
    m_grid = new ChannelGrid(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setModel(m_model);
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

    // The editors live on the grid's viewport so that they sit exactly over a cell.
    QWidget* viewport = m_grid->viewport();
    m_frequencyEditor = new QLineEdit(viewport);
    m_frequencyEditor->setObjectName(QStringLiteral("TXTFin"));
    m_frequencyEditor->setAlignment(Qt::AlignCenter);
    m_toneList = new QComboBox(viewport);
    m_toneList->setObjectName(QStringLiteral("CboQT"));
    m_toneList->addItems(ToneList::items());
    m_toneList->setMaxVisibleItems(ToneListRows);
    // Styles that drop a list down as a menu (Fusion among them) ignore the row limit and
    // open the long tone list as tall as the screen; a plain list keeps it.
    m_toneList->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_optionList = new QComboBox(viewport);
    m_optionList->setObjectName(QStringLiteral("Cbo2"));
    m_optionList->addItems(ChannelChoices::texts<VoiceOption>());
    for (QWidget* editor :
         {static_cast<QWidget*>(m_frequencyEditor), static_cast<QWidget*>(m_toneList),
          static_cast<QWidget*>(m_optionList)}) {
        editor->hide();
        editor->installEventFilter(this);
    }

    const auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // A click leaves the focus on the grid. CH Dn and CH Del share the mnemonic D, so Alt+D
        // moves the focus between them and Space presses the one that has it.
        button->setFocusPolicy(Qt::TabFocus);
        return button;
    };
    m_up = makeButton("Cmd1UP", QStringLiteral("CH &Up"));
    m_down = makeButton("Cmd1Down", QStringLiteral("CH &Dn"));
    m_delete = makeButton("Cmd1Canel", QStringLiteral("CH &Del"));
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
        if (!m_codeplug.channels().isInUse(r))
            return;
        const auto take = [&](auto choice, auto cell) {
            if (ChannelChoices::text(choice).compare(value, Qt::CaseInsensitive) == 0)
                changeCell(r, c, [&](Channel& channel) { channel.*cell = choice; });
        };
        if (c == ColTxPower) {
            for (TxPower power : ChannelChoices::all<TxPower>())
                take(power, &Channel::txPower);
        } else {
            for (Bandwidth width : ChannelChoices::all<Bandwidth>())
                take(width, &Channel::bandwidth);
        }
        return;
    }
    openCurrentCell();
    if (!m_frequencyEditor->isHidden()) {
        // As typed: the editor keeps only digits and the point.
        QString typed;
        for (const QChar ch : value) {
            if (isFrequencyCharacter(ch))
                typed += ch;
        }
        // Text without a digit is no frequency: the cell keeps what it holds.
        if (typed.isEmpty())
            restoreEditorText(m_frequencyEditor);
        else
            m_frequencyEditor->setText(typed);
    } else {
        for (QComboBox* list : {m_toneList, m_optionList}) {
            if (list->isHidden())
                continue;
            const int index = list->findText(value, Qt::MatchFixedString);
            if (index >= 0)
                list->setCurrentIndex(index);
            else
                restoreEditorText(list);
        }
    }
    m_grid->setFocus(Qt::OtherFocusReason);
    hideEditors();
}

// An editor's own state: a child of a hidden window is never visible, but its editor may still
// be open.
bool ChannelWindow::isEditing() const {
    return !m_frequencyEditor->isHidden() || !m_toneList->isHidden() || !m_optionList->isHidden();
}

void ChannelWindow::openCurrentCell() {
    const int r = currentRow();
    const int c = currentColumn();
    if (c < ChannelTable::FirstDataColumn || c > ChannelTable::LastDataColumn)
        return;
    const bool inUse = m_codeplug.channels().isInUse(r);
    switch (c) {
    case ColRxFrequency:
        m_editRow = r;
        m_editCol = c;
        showEditor(m_frequencyEditor);
        break;
    case ColDecodeTone:
    case ColTxFrequency:
    case ColEncodeTone:
    case ColOption:
        m_editRow = r;
        m_editCol = c;
        if (!inUse)
            break;
        if (c == ColTxFrequency)
            showEditor(m_frequencyEditor);
        else
            showEditor(c == ColOption ? m_optionList : m_toneList);
        break;
    case ColTxPower:
        if (inUse)
            changeCell(r, c, [](Channel& channel) {
                channel.txPower = ChannelChoices::toggled(channel.txPower.value());
            });
        break;
    case ColBandwidth:
        if (inUse)
            changeCell(r, c, [](Channel& channel) {
                channel.bandwidth = ChannelChoices::toggled(channel.bandwidth.value());
            });
        break;
    default:
        break;
    }
}

void ChannelWindow::showEditor(QWidget* editor) {
    const QRect cell = m_grid->visualRect(m_grid->currentIndex());
    const QString text = ChannelText::cell(m_codeplug.channel(currentRow()), currentColumn());
    if (editor == m_frequencyEditor) {
        m_frequencyEditor->setGeometry(cell);
        m_frequencyEditor->setText(text);
    } else {
        auto* list = static_cast<QComboBox*>(editor);
        list->setGeometry(cell.x(), cell.y(), cell.width(), list->sizeHint().height());
        list->setCurrentIndex(list->findText(text));
    }
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
    if (editor == m_frequencyEditor)
        m_frequencyEditor->selectAll();
}

void ChannelWindow::hideEditors() {
    if (!m_frequencyEditor->isHidden())
        commitFrequency();
    for (QComboBox* list : {m_toneList, m_optionList}) {
        if (!list->isHidden())
            commitList(list);
    }
}

void ChannelWindow::hideEvent(QHideEvent* event) {
    // Hiding the window leaves the cell as a click elsewhere would: an open editor commits.
    // A minimised window keeps its editor, and a closing program keeps nothing.
    if (!event->spontaneous() && !programClosing())
        hideEditors();
    ChildWindow::hideEvent(event);
}

bool ChannelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        if (isCommitKey(static_cast<QKeyEvent*>(event)->key())) {
            openCurrentCell();
            return true;
        }
        return false;
    }
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor != m_frequencyEditor && editor != m_toneList && editor != m_optionList)
        return ChildWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return filterEditorKey(editor, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut && editor->isVisible()) {
        // A list's own drop-down takes the focus for a while, and another application may
        // take it from the whole window; neither leaves the cell.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        if (editor == m_frequencyEditor)
            commitFrequency();
        else
            commitList(static_cast<QComboBox*>(editor));
    }
    return false;
}

bool ChannelWindow::filterEditorKey(QWidget* editor, QKeyEvent* key) {
    if (isCommitKey(key->key())) {
        m_grid->setFocus(Qt::OtherFocusReason);
        if (editor->isVisible()) // the focus could not move: commit all the same
            hideEditors();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        restoreEditorText(editor);
        m_grid->setFocus(Qt::OtherFocusReason);
        if (editor->isVisible())
            hideEditors();
        return true;
    }
    if (editor != m_frequencyEditor)
        return false; // the lists handle every other key themselves
    // The frequency editor takes digits and the point, and the keys that edit or move within
    // the text (Ctrl+Z, Ctrl+A and the like among them); every other character is discarded.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !(text.size() == 1 && isFrequencyCharacter(text.at(0)));
}

void ChannelWindow::restoreEditorText(QWidget* editor) {
    const QString text = ChannelText::cell(m_codeplug.channel(m_editRow), m_editCol);
    if (editor == m_frequencyEditor) {
        m_frequencyEditor->setText(text);
    } else {
        auto* list = static_cast<QComboBox*>(editor);
        list->setCurrentIndex(list->findText(text));
    }
}

void ChannelWindow::withEditedCell(const std::function<bool()>& commit) {
    // Commits never nest: each commit hides its editor before anything that can run an event
    // loop (the out-of-band message box), and only a visible editor commits.
    const int savedRow = currentRow();
    const int savedCol = currentColumn();
    setCurrentCell(m_editRow, m_editCol);
    if (commit())
        setCurrentCell(savedRow, savedCol);
}

void ChannelWindow::commitList(QComboBox* list) {
    withEditedCell([&] {
        // Hidden first: the step settles open editors, and this one is done.
        list->hide();
        const int index = list->currentIndex();
        if (index < 0)
            return true;
        changeCell(m_editRow, m_editCol, [&](Channel& channel) {
            if (list == m_optionList)
                channel.option = ChannelChoices::all<VoiceOption>().at(std::size_t(index));
            else if (m_editCol == ColDecodeTone)
                channel.decodeTone = Tone::fromListIndex(index).value_or(Tone());
            else
                channel.encodeTone = Tone::fromListIndex(index).value_or(Tone());
        });
        return true;
    });
}

void ChannelWindow::changeCell(int row, int column, const std::function<void(Channel&)>& change) {
    m_session.history().record(PlanSteps::editCell(row, column), [&] {
        Channel channel = m_codeplug.channel(row);
        change(channel);
        m_codeplug.setChannel(row, channel);
    });
}

void ChannelWindow::commitFrequency() {
    withEditedCell([&] {
        const QString typed = m_frequencyEditor->text();
        m_frequencyEditor->setSelection(0, 0);
        m_frequencyEditor->hide();
        const QString step = PlanSteps::editCell(m_editRow, m_editCol);
        if (typed.isEmpty()) {
            // An empty RX frequency empties the channel; an empty TX frequency stops it sending.
            if (m_editCol == ColRxFrequency)
                m_session.history().record(step, [&] { m_codeplug.clearChannel(m_editRow); });
            else
                changeCell(m_editRow, m_editCol,
                           [](Channel& channel) { channel.txFrequency = {}; });
            return true;
        }
        const std::optional<qint64> units = FrequencyText::snapTyped(typed);
        if (!units)
            return false; // not a number: nothing is written and the edited cell stays current
        const Frequency frequency(*units);
        m_session.history().record(step, [&] {
            if (m_editCol == ColRxFrequency && !m_codeplug.channels().isInUse(m_editRow))
                m_codeplug.fillNewChannel(m_editRow, frequency);
            Channel channel = m_codeplug.channel(m_editRow);
            (m_editCol == ColRxFrequency ? channel.rxFrequency : channel.txFrequency) = frequency;
            m_codeplug.setChannel(m_editRow, channel);
        });
        if (FrequencyText::outsideBand(*units, m_session.bandText()) && !programClosing())
            showMessage(this, CodeplugMessages::frequencyOutOfRange());
        return true;
    });
}

void ChannelWindow::onChannelUp() {
    hideEditors();
    const int r = currentRow();
    if (r <= 1)
        return;
    m_editRow = r;
    m_session.history().record(PlanSteps::moveUp(r), [&] { m_codeplug.swapChannels(r, r - 1); });
    setCurrentCell(r - 1, currentColumn());
}

void ChannelWindow::onChannelDown() {
    hideEditors();
    const int r = currentRow();
    if (r <= 0 || r == NoMoveDownRow || r >= ChannelTable::ChannelCount)
        return;
    m_editRow = r;
    m_session.history().record(PlanSteps::moveDown(r), [&] { m_codeplug.swapChannels(r, r + 1); });
    setCurrentCell(r + 1, currentColumn());
}

void ChannelWindow::onChannelDelete() {
    hideEditors();
    const int r = currentRow();
    if (r <= 0)
        return;
    m_editRow = r;
    m_session.history().record(PlanSteps::deleteChannel(r), [&] { m_codeplug.clearChannel(r); });
}
