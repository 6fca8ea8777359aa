#include "codeplug/gui/ChannelCellDelegate.h"

#include "codeplug/ChannelTableModel.h"
#include "codeplug/ChannelText.h"
#include "codeplug/FrequencyText.h"
#include "codeplug/ToneList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The tone list shows this many tones at a time.
constexpr int ToneListRows = 16;

// What the frequency editor takes: ASCII digits and the point.
bool isFrequencyCharacter(QChar ch) {
    return (ch.isDigit() || ch == QLatin1Char('.')) && ch.unicode() < 128;
}

bool isCommitKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

} // namespace

ChannelCellDelegate::ChannelCellDelegate(QAbstractItemView* grid)
    : QStyledItemDelegate(grid), m_grid(grid) {
    QWidget* viewport = grid->viewport();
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
    for (QWidget* editor : {static_cast<QWidget*>(m_frequencyEditor),
                            static_cast<QWidget*>(m_toneList), static_cast<QWidget*>(m_optionList)})
        editor->hide();
}

QWidget* ChannelCellDelegate::editorForColumn(int tableColumn) const {
    switch (tableColumn) {
    case ColRxFrequency:
    case ColTxFrequency:
        return m_frequencyEditor;
    case ColDecodeTone:
    case ColEncodeTone:
        return m_toneList;
    case ColOption:
        return m_optionList;
    default:
        return nullptr;
    }
}

QWidget* ChannelCellDelegate::createEditor(QWidget*, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    QWidget* editor = editorForColumn(ChannelTableModel::tableColumn(index));
    if (editor)
        m_edited = index;
    return editor;
}

void ChannelCellDelegate::destroyEditor(QWidget*, const QModelIndex&) const {
    // Kept for the next cell; the grid has hidden it.
    m_edited = QPersistentModelIndex();
}

QWidget* ChannelCellDelegate::openEditor() const {
    return m_edited.isValid() ? editorForColumn(ChannelTableModel::tableColumn(m_edited)) : nullptr;
}

void ChannelCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (editor == m_frequencyEditor) {
        m_frequencyEditor->setText(text);
        m_frequencyEditor->selectAll();
    } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
        list->setCurrentIndex(list->findText(text));
    }
}

void ChannelCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    if (editor == m_frequencyEditor) {
        const QString typed = m_frequencyEditor->text();
        if (typed.isEmpty()) {
            model->setData(index, QVariant());
            return;
        }
        const std::optional<qint64> units = FrequencyText::snapTyped(typed);
        if (!units) {
            emit const_cast<ChannelCellDelegate*>(this)->frequencyRefused(index);
            return;
        }
        const Frequency frequency(*units);
        if (model->setData(index, QVariant::fromValue(frequency)))
            emit const_cast<ChannelCellDelegate*>(this)->frequencyWritten(index, frequency);
        return;
    }
    const int chosen = static_cast<QComboBox*>(editor)->currentIndex();
    if (chosen < 0)
        return;
    if (editor == m_toneList)
        model->setData(index, QVariant::fromValue(Tone::fromListIndex(chosen).value_or(Tone())));
    else
        model->setData(
            index, QVariant::fromValue(ChannelChoices::all<VoiceOption>().at(std::size_t(chosen))));
}

void ChannelCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    // The text box covers the cell exactly; a list keeps its own height.
    const QRect cell = option.rect;
    if (editor == m_frequencyEditor)
        editor->setGeometry(cell);
    else
        editor->setGeometry(cell.x(), cell.y(), cell.width(), editor->sizeHint().height());
    editor->raise();
}

void ChannelCellDelegate::finishEditing(bool commit) {
    QWidget* editor = openEditor();
    if (!editor)
        return;
    const QPersistentModelIndex index = m_edited;
    if (editor == m_frequencyEditor)
        m_frequencyEditor->setSelection(0, 0);
    // Closed first: the grid hides the editor and takes the focus, and only then is the model
    // written.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (commit && index.isValid())
        setModelData(editor, m_grid->model(), index);
}

void ChannelCellDelegate::restoreEditor() {
    if (QWidget* editor = openEditor())
        setEditorData(editor, m_edited);
}

void ChannelCellDelegate::typeIntoEditor(const QString& value) {
    QWidget* editor = openEditor();
    if (editor == m_frequencyEditor) {
        QString typed;
        for (const QChar ch : value) {
            if (isFrequencyCharacter(ch))
                typed += ch;
        }
        if (!typed.isEmpty())
            m_frequencyEditor->setText(typed);
    } else if (auto* list = qobject_cast<QComboBox*>(editor)) {
        const int index = list->findText(value, Qt::MatchFixedString);
        if (index >= 0)
            list->setCurrentIndex(index);
    }
}

bool ChannelCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    QWidget* editor = openEditor();
    if (!editor || watched != editor)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isCommitKey(key->key())) {
            finishEditing();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            restoreEditor();
            finishEditing();
            return true;
        }
        return editor == m_frequencyEditor && filterFrequencyKey(key);
    }
    if (event->type() == QEvent::FocusOut) {
        // A list's own drop-down takes the focus for a while, and another application may
        // take it from the whole window; neither leaves the cell.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            finishEditing();
    }
    return false;
}

bool ChannelCellDelegate::filterFrequencyKey(QKeyEvent* key) {
    // The frequency editor takes digits and the point, and the keys that edit or move within
    // the text (Ctrl+Z, Ctrl+A and the like among them); every other character is discarded.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return !(text.size() == 1 && isFrequencyCharacter(text.at(0)));
}
