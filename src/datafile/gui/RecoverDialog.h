#pragma once

#include "datafile/UnsavedPlan.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

// File > Recover Unsaved Plan...: the plans kept at exit and recovered from sessions that
// ended unexpectedly, newest first, with when they were written, their channel count and
// their band. The newest is selected.
class RecoverDialog : public QDialog {
    Q_OBJECT
public:
    enum Column { ColTime, ColChannels, ColBand, ColKind, ColumnCount };

    RecoverDialog(const QList<UnsavedPlan::FoundPlan>& plans, QWidget* parent);

    // The plan chosen, once the dialog was accepted.
    const QString& chosenPath() const { return m_chosen; }

private:
    void choose();

    QTreeWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QString m_chosen;
};
