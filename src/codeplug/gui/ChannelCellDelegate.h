#pragma once

#include "codeplug/Frequency.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QComboBox;
class QLineEdit;

// Edits the channel grid's cells. The frequency columns get the text box TXTFin, which takes
// digits and the point and snaps what was typed to the raster; the tone columns the list CboQT
// (16 tones at a time), the Option column the list Cbo2. TX Power and W/N have no editor: a
// click toggles them (the channel window does that through the model).
//
// The three editors are made once and kept, hidden while no cell is edited; the grid shows one
// at a time over the cell it edits. An editor commits when it loses the focus to anything but
// its own drop-down or another application, and on Enter or Space; Escape puts the cell's text
// back and commits that. A commit closes the editor before it writes the model, so that what
// runs in answer to the change (a message box among it) never finds the editor still open.
class ChannelCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ChannelCellDelegate(QAbstractItemView* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    QLineEdit* frequencyEditor() const { return m_frequencyEditor; }
    QComboBox* toneList() const { return m_toneList; }
    QComboBox* optionList() const { return m_optionList; }

    // The open editor and the cell it edits; nothing while no cell is edited.
    QWidget* openEditor() const;
    QModelIndex editedIndex() const { return m_edited; }
    bool isEditing() const { return openEditor() != nullptr; }

    // Closes the open editor and writes what it holds into the cell (unless `commit` is
    // false); does nothing while no cell is edited.
    void finishEditing(bool commit = true);
    // Puts the edited cell's text back into the open editor.
    void restoreEditor();
    // Puts a value into the open editor as typing or picking it would: the frequency editor
    // keeps its digits and points (a value without any leaves the cell's text), a list takes
    // the item of that text in any case (an unknown one leaves the list as it is).
    void typeIntoEditor(const QString& value);

signals:
    // A frequency was written into a cell.
    void frequencyWritten(const QModelIndex& index, Frequency frequency);
    // The frequency editor held text that is no number: the cell was left as it was.
    void frequencyRefused(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterFrequencyKey(QKeyEvent* key);
    QWidget* editorForColumn(int tableColumn) const;

    QAbstractItemView* m_grid;
    QLineEdit* m_frequencyEditor;
    QComboBox* m_toneList;
    QComboBox* m_optionList;
    // The cell being edited: set when the grid asks for an editor, cleared when it lets it go.
    mutable QPersistentModelIndex m_edited;
};
