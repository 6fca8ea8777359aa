#include "radio/gui/AlignField.h"

#include "radio/AlignText.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {

// The text length after which only Backspace is taken.
constexpr int LongestBeforeKey = 3;

// Characters that never enter a field.
bool isRefusedOutright(char16_t c) { return c == u'\r' || c == u' ' || c == u'.' || c == 0x1B; }

} // namespace

AlignField::AlignField(const QString& name, const QString& defaultText, QWidget* parent)
    : QLineEdit(defaultText, parent) {
    setObjectName(name);
    // Pasted or dropped text must be digits only; the digits' value is clamped below.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    connect(this, &QLineEdit::textChanged, this, &AlignField::clamp);
}

std::optional<uint8_t> AlignField::value() const { return AlignText::toByte(text()); }

void AlignField::clamp() {
    if (!text().isEmpty() && AlignText::isDigits(text()) && !AlignText::toByte(text()))
        setText(QString::number(AlignText::Highest));
}

void AlignField::keyPressEvent(QKeyEvent* event) {
    // Escape closes the dialog from any field, as it does from a button.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    // Enter arrives without its character on some keyboards.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Keys without a character (arrows, Home, Delete, Tab) edit and move as usual.
    if (typed.size() != 1 || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const char16_t c = typed.at(0).unicode();
    const bool digit = c >= u'0' && c <= u'9';
    if (isRefusedOutright(c) || text().size() > LongestBeforeKey || !digit) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AlignField::focusOutEvent(QFocusEvent* event) {
    if (text().isEmpty())
        setText(QStringLiteral("0"));
    QLineEdit::focusOutEvent(event);
}
