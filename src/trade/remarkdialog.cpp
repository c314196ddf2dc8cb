/*
 * Edits one text field of a caller's current line in a small window. remarkArguments packs the
 * cursor and mode, afterStart unpacks them in the same order and fills the editor, and leave
 * writes the text back through that same cursor. A table supplies the caption, field and width for
 * each registered name.
 */
#include "trade/remarkdialog.h"

#include "core/cp950.h"
#include "framework/registry.h"
#include "store/cursor.h"
#include "store/texts.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

QVariantList remarkArguments(store::Cursor& lines, int mode)
{
    // The list only borrows the cursor, which must outlive the window because leave still writes
    // through it.
    return {QVariant::fromValue(static_cast<QObject*>(&lines)), mode};
}

RemarkDialog::RemarkDialog(framework::FormEnv& env, const QString& caption, QString field, int width)
    : StdForms(env), m_field(std::move(field)), m_width(width)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(m_field);
    layout->addWidget(m_edit);
    auto* leaveButton = new QPushButton(store::uiText(env.g.english(), "離開", "Leave"), this);
    leaveButton->setObjectName(QStringLiteral("leavebtn"));
    connect(leaveButton, &QPushButton::clicked, this, [this]() { leave(); });
    layout->addWidget(leaveButton);
}

void RemarkDialog::afterStart(const QVariantList& args)
{
    // Missing arguments give a null cursor and mode 0, so the editor stays empty and read-only.
    m_lines = qobject_cast<store::Cursor*>(args.value(0).value<QObject*>());
    m_callerMode = args.value(1).toInt();
    setMode(m_callerMode);
    m_edit->setReadOnly(m_callerMode != 1 && m_callerMode != 3);
    if (m_lines && m_lines->hasCurrent())
        m_edit->setPlainText(m_lines->value(m_field).toString().trimmed());
}

bool RemarkDialog::leave()
{
    bool ok = true;
    // Repeats the mode test of afterStart. An untouched text is written back too, without the
    // outer blanks trimmed on loading. The width counts CP950 bytes: 20 holds ten Chinese
    // characters.
    if (m_lines && m_lines->hasCurrent() && (m_callerMode == 1 || m_callerMode == 3))
        ok = showFailure(m_lines->setValue(m_field, core::leftCp950(m_edit->toPlainText(), m_width)));
    release();
    return ok;
}

void registerRemarkDialogs(framework::ScreenRegistry& registry)
{
    struct Member {
        const char* name;
        const char* captionZh;
        const char* captionEn;
        const char* field;
        int width;
    };
    // Static because each registered factory keeps a reference to its row and runs after this
    // function has returned.
    static const Member members[] = {
        {"outrem", "銷貨明細備註", "Sales line remark", "rem", 60},
        {"outbrem", "銷退明細備註", "Return line remark", "rem", 60},
        {"quotrem", "報價明細備註", "Quotation line remark", "gnote15", 80},
        {"preitemrem", "請購明細備註欄位輸入視窗", "Requisition line remark", "rem", 40},
        {"inprem", "備註", "Purchase line remark", "rem", 20},
        {"inpbrem", "備註", "Purchase-return line remark", "rem", 20},
        {"tritemrem", "調撥明細備註欄位輸入視窗", "Transfer line remark", "desc2", 20},
    };
    for (const Member& m : members)
        registry.add(QLatin1String(m.name), [&m](framework::FormEnv& e) {
            return std::make_unique<RemarkDialog>(e, store::uiText(e.g.english(), m.captionZh, m.captionEn), QLatin1String(m.field), m.width);
        });
}

} // namespace vn::trade
