#pragma once

#include <QString>

#include <cstdint>

// How the alignment dialogs show each alignment value (AlignFields): the object name of its
// field in the write dialog (also named in that dialog's messages), in the test-mode dialog
// (nullptr for the two values that dialog leaves alone), and its label.
struct AlignFieldLabel {
    const char* writeName;
    const char* testModeName;
    QString label;
};

// The label of the value the radio keeps at `address`; one of the sixteen alignment values.
const AlignFieldLabel& alignFieldLabel(uint16_t address);
