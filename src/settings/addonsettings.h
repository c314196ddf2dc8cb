#pragma once
// The add-on settings save without widgets and the point formulas. The
// save rewrites settings string 4 positions 1-2 and string 5 positions
// 1-295 and nothing else; the SMS password goes to the user's secret file,
// never into the strings.

#include "settings/positiontable.h"

#include <QDate>
#include <optional>

namespace vn::settings {

// The secret-file key of an SMS account's password.
QString smsSecretKey(const QString& account);
// The saved account's password (empty when none is stored).
QString smsPassword(const core::Globals& g);

// A refused save changes nothing; a settings file that cannot be written
// puts the strings and the password back and fails.
store::Status saveAddonSettings(core::Globals& g, const PositionTable& table, const FormValues& values);

// The visit close date of 5:285, always a Republic of China date.
std::optional<QDate> visitCloseDate(const core::Globals& g);

// The points screens' formulas (`set_addpoint`, `set_cutpoint`): the
// script run in the screen-script sandbox with the named inputs; its
// result is the value of `output` ("lnAddpointqty", "lnCutmoney").
store::Result<double> runPointFormula(const QString& scriptsDir, const QString& name, const QVariantMap& inputs,
                                      const QString& output, bool english = false);

} // namespace vn::settings
