/*
 * Asks for one customer, supplier or goods code and hands it back through pkeyvalue. The functions
 * at the top each build a CopyPromptSpec with the captions and the lookup rule, and CopyPrompt
 * turns such a spec into a window with one field and two buttons. The answer starts null, and
 * confirm or cancel replaces it with the text copyPromptAnswer makes before releasing the form.
 */
#include "masters/copyprompt.h"

#include "masters/recordcopy.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::masters {

CopyPromptSpec customerCopyPrompt()
{
    CopyPromptSpec s{QStringLiteral("客戶資料拷貝視窗"), QStringLiteral("客戶代號"), {}};
    s.lookup.pshowform = QStringLiteral("seekctm");
    s.lookup.pshowselect = QStringLiteral("ctm");
    s.lookup.pshowkey = QStringLiteral("ctmno");
    s.lookup.pshoworder = QStringLiteral("ctmn");
    return s;
}

CopyPromptSpec supplierCopyPrompt()
{
    CopyPromptSpec s{QStringLiteral("廠商資料拷貝視窗"), QStringLiteral("廠商代號"), {}};
    s.lookup.pshowform = QStringLiteral("seeksup");
    s.lookup.pshowselect = QStringLiteral("sup");
    s.lookup.pshowkey = QStringLiteral("supno");
    s.lookup.pshoworder = QStringLiteral("supn");
    return s;
}

CopyPromptSpec goodsCopyPrompt()
{
    // The 20 is the code width that confirm passes on to copyPromptAnswer; the customer and
    // supplier prompts keep the spec's default.
    CopyPromptSpec s{QStringLiteral("貨品基本拷貝資料輸入"), QStringLiteral("貨品代號"), {}, 20, false};
    s.lookup.pshowform = QStringLiteral("seekgood");
    s.lookup.pshowselect = QStringLiteral("goods");
    s.lookup.pshowkey = QStringLiteral("goodno");
    s.lookup.pshoworder = QStringLiteral("goodn");
    return s;
}

CopyPromptSpec goodsCodePrompt()
{
    // Starts from the copy prompt's spec, so a change to the goods lookup or width reaches both
    // prompts.
    CopyPromptSpec s = goodsCopyPrompt();
    s.caption = QStringLiteral("貨品基本資料新增輸入");
    s.newCode = true;
    s.lookup.pmainkey = true;
    return s;
}

CopyPrompt::CopyPrompt(framework::FormEnv& env, const CopyPromptSpec& design)
    : StdForms(env), m_design(design), m_code(new framework::FGetKey(QStringLiteral("fgetkey1"), this, design.fieldCaption)),
      m_ok(new QPushButton(QStringLiteral("確定"), this)), m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(design.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    m_code->rule() = design.lookup;
    m_ok->setObjectName(QStringLiteral("command1"));
    m_cancel->setObjectName(QStringLiteral("command2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_code);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, &CopyPrompt::cancel);
    // Closed any other way, the prompt answers no choice.
    pkeyvalue = QString();
}

void CopyPrompt::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    setMode(m_design.newCode ? 1 : 3);
    pkeyvalue = QString();
}

bool CopyPrompt::confirm()
{
    // A code that fails the field's check keeps the window open and leaves pkeyvalue as it was.
    if (!m_code->text1()->valid())
        return false;
    pkeyvalue = copyPromptAnswer(m_code->text1()->text(), true, m_design.width);
    release();
    return true;
}

void CopyPrompt::cancel()
{
    // The false flag marks an answer without a choice, where confirm passes true with the code.
    pkeyvalue = copyPromptAnswer(QString(), false);
    release();
}

} // namespace vn::masters
