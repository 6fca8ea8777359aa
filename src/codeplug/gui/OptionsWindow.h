#pragma once

#include "codeplug/OptionalFeatures.h"
#include "ui/ChildWindow.h"

#include <array>

class Codeplug;
class ProgramClosing;
class Session;
class QComboBox;

// "Optional Features": the six radio-wide settings as drop-down lists over the codeplug.
// A selection takes effect at once; "&Close" only hides the window.
class OptionsWindow : public ChildWindow {
    Q_OBJECT
public:
    OptionsWindow(Session& session, const ProgramClosing& closing, QWidget* parent);

    QComboBox* list(Feature feature) const { return m_lists[static_cast<int>(feature)]; }

protected:
    bool programClosing() const override;

private:
    void showFeatures();

    Session& m_session;
    const ProgramClosing& m_closing;
    Codeplug& m_codeplug;
    std::array<QComboBox*, FeatureCount> m_lists{};
};
