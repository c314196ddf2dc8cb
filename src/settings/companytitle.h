#pragma once
// `settitle`: the company title screen. Nine program values at their byte
// widths; "確定" takes them and writes the settings file, "放棄" changes
// nothing.

#include "framework/stdforms.h"
#include "store/result.h"

#include <QStringList>

namespace vn::settings {

struct TitleField {
    const char* caption;
    QString core::Globals::*value;
    int width;
};
// The fields in screen order.
const QList<TitleField>& titleFields();

// A value at its width: cut at a character boundary, padded with blanks.
QString fitWidth(const QString& text, int width);

// The entries (screen order) into the values and the settings file; a file
// that cannot be written puts the values back and fails.
store::Status saveCompanyTitle(core::Globals& g, const QStringList& entries);

// The company name as captions and the about box show it: every blank removed.
QString companyNameShown(const core::Globals& g);

class SetTitle : public framework::StdForms {
    Q_OBJECT
public:
    explicit SetTitle(framework::FormEnv& env);
    QStringList entries() const;
    void setEntry(int index, const QString& text);
    bool confirm();
    void cancel() { release(); }

protected:
    void load() override;
};

} // namespace vn::settings
