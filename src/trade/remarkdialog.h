#pragma once
// The remark windows of a document line, one class driven by a member
// table: `outrem` (a sales line's `rem`), `outbrem` (a sales-return line's
// `rem`), `quotrem` (a quotation line's `gnote15`) and `tritemrem` (a
// transfer line's `desc2`). Each works on its
// caller's buffered line: opened with the caller's line cursor and mode,
// it edits the field of the current row only in modes 1 and 3, and the
// caller's save or undo decides. "離開" closes it.

#include "framework/stdforms.h"

class QPlainTextEdit;

namespace vn::store {
class Cursor;
}
namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

class RemarkDialog : public framework::StdForms {
    Q_OBJECT
public:
    RemarkDialog(framework::FormEnv& env, const QString& caption, QString field, int width);
    QPlainTextEdit* editor() const { return m_edit; }
    // "離開": the text (cut to the field's width on a character boundary)
    // goes into the caller's row when the mode allows editing.
    bool leave();

protected:
    // Arguments: the caller's line cursor (a QObject), its mode.
    void afterStart(const QVariantList& args) override;

private:
    QString m_field;
    int m_width;
    store::Cursor* m_lines = nullptr;
    int m_callerMode = 2;
    QPlainTextEdit* m_edit;
};

// The arguments a caller opens a remark window with.
QVariantList remarkArguments(store::Cursor& lines, int mode);

void registerRemarkDialogs(framework::ScreenRegistry& registry);

} // namespace vn::trade
