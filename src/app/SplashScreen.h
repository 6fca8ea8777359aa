#pragma once

#include <QDialog>

// The start-up picture, shown modal until the start-up timer ends it or a key is pressed.
class SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
