#pragma once

#include "codeplug/ChannelTable.h"

#include <QAbstractTableModel>

class Codeplug;
class PlanHistory;

Q_DECLARE_METATYPE(Frequency)
Q_DECLARE_METATYPE(Tone)
Q_DECLARE_METATYPE(TxPower)
Q_DECLARE_METATYPE(Bandwidth)
Q_DECLARE_METATYPE(VoiceOption)

// Presents the codeplug's channel table to a grid view: model row i is channel i + 1, model
// column j is table column j + 1; the channel numbers (table column 0) are the vertical header
// and the table's row 0 the horizontal header. Every column is centred.
//
// Cells are edited with typed values (setData with the edit role): a Frequency for the
// frequency columns (an empty value empties the cell), a Tone, TxPower, Bandwidth or
// VoiceOption for the others. Each edit is one undo step. A receive frequency put into an
// unused channel makes it a new channel (Channel::made); an empty receive frequency empties the
// channel. Only a used channel's cells other than its receive frequency can be edited.
class ChannelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ChannelTableModel(Codeplug& codeplug, PlanHistory& history, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Conversions between model indexes and table cells (row 1..80, column 1..7).
    static int tableRow(const QModelIndex& index) { return index.row() + 1; }
    static int tableColumn(const QModelIndex& index) { return index.column() + 1; }
    QModelIndex indexOf(int tableRow, int tableColumn) const {
        return index(tableRow - 1, tableColumn - 1);
    }

private:
    Codeplug& m_codeplug;
    PlanHistory& m_history;
};
