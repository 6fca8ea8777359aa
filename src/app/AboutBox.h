#pragma once

#include <QDialog>

// Help > About...: names the program; OK closes it.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};
