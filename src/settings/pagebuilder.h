#pragma once
// Builds a settings form's pages from its table of named positions and
// moves values between the controls and FormValues. Each control is named
// after its row, so a screen finds it with findChild(row.name).

#include "settings/positiontable.h"

#include <QWidget>

namespace vn::framework {
class StdPage;
}

namespace vn::settings {

// Adds one page per page row, each control of the page's rows in order
// beside its caption. Counter and global rows get a text box; the colour
// row a sample label and a "更改顏色" button named <name>_button.
void buildPages(framework::StdPage& pages, const PositionTable& table, const QString& industryWord);

void showValues(QWidget& root, const PositionTable& table, const FormValues& values);
// The values the controls hold now (rows without a control keep what
// `base` has).
FormValues takeValues(const QWidget& root, const PositionTable& table, FormValues base = {});

// Shows or hides the rows with a visibility rule for the values on screen.
void applyVisibility(QWidget& root, const PositionTable& table, const FormValues& values);

} // namespace vn::settings
