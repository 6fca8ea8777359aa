#pragma once

#include <QAbstractTableModel>

class Codeplug;

// Presents the codeplug's channel table to a grid view: model row i is channel i + 1, model
// column j is table column j + 1; the channel numbers (table column 0) are the vertical header
// and the table's row 0 the horizontal header. Every column is centred.
class ChannelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ChannelTableModel(Codeplug& codeplug, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Conversions between model indexes and table cells (row 1..80, column 1..7).
    static int tableRow(const QModelIndex& index) { return index.row() + 1; }
    static int tableColumn(const QModelIndex& index) { return index.column() + 1; }
    QModelIndex indexOf(int tableRow, int tableColumn) const {
        return index(tableRow - 1, tableColumn - 1);
    }

private:
    Codeplug& m_codeplug;
};
