/*
 * Runs the small window that adds one goods row from a document line. The constructor builds the
 * controls and files them by field name, openData() opens an unread view and binds each control to
 * its column, and afterStart() appends the single row and fills in the typed code. After that
 * confirm() or cancel() ends the window. The answer travels in `pkeyvalue`, which holds "NOSHOW"
 * until a save succeeds.
 */
#include "masters/newgoods.h"

#include "core/costvisibility.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "masters/goodsmaster.h"
#include "masters/goodssettings.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vn::masters {

namespace {

const QString kView = QStringLiteral("goods_uv");

enum class Picture { None, Factor, Quantity, Price };

// `field` serves three times: as the control's name, as its key in `m_fields` and as the column
// openData() binds it to.
struct FieldSpec {
    const char* field;
    const char* caption;
    Picture picture;
};

// The quick add's fields after the code, in the order they are shown.
constexpr FieldSpec kFields[] = {
    {"goodname", "貨品名稱", Picture::None}, {"gsize", "貨品規格", Picture::None},
    {"unit", "計量單位", Picture::None},     {"punit1", "大  單  位", Picture::None},
    {"pquan1", "換  算  值", Picture::Factor}, {"punit2", "中  單  位", Picture::None},
    {"pquan2", "換  算  值", Picture::Factor}, {"gw", "單位重量", Picture::None},
    {"safeqty", "安全庫存", Picture::Quantity}, {"stocks", "存放位置", Picture::None},
    {"cost", "平均成本", Picture::Price},    {"scost", "標準成本", Picture::Price},
    {"discrate", "折        數", Picture::None}, {"gbarcode", "條碼編號", Picture::None},
    {"sgoodno", "原廠貨號", Picture::None},
};

} // namespace

NewGoods::NewGoods(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("newgoods")), m_code(new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("貨品代號"))),
      m_ok(new QPushButton(QStringLiteral("確定"), this)), m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setWindowTitle(QStringLiteral("貨品資料線上新增"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    framework::LookupSpec& rule = m_code->rule();
    rule.pshowform = QStringLiteral("seekgood");
    rule.pshowselect = QStringLiteral("goods");
    rule.pshowkey = QStringLiteral("goodno");
    rule.pshoworder = QStringLiteral("goodn");
    rule.pmainkey = true;

    auto* grid = new QGridLayout;
    grid->addWidget(m_code, 0, 0, 1, 2);
    auto* kind = new framework::Combo(QStringLiteral("kindno"), this);
    kind->setEditable(true);
    m_fields.insert(QStringLiteral("kindno"), kind);
    // Two fields to a row, starting below the code: `at` 2 gives row 1, column 0, and the last
    // field, `sgoodno`, has `at` 16 and lands in row 8, column 0.
    int at = 2;
    for (const FieldSpec& f : kFields) {
        auto* key = new framework::GetKey(QLatin1String(f.field), this, QString::fromUtf8(f.caption));
        switch (f.picture) {
        case Picture::Factor:
            key->text1()->picture = QStringLiteral("99999.9999");
            break;
        case Picture::Quantity:
            key->text1()->picture = quantityPicture(g());
            break;
        case Picture::Price:
            key->text1()->picture = pricePicture(g());
            // A user without the cost right gets the two cost fields hidden, not left out: they
            // are still filed and bound, so the row is handled the same way for everyone.
            key->setVisible(core::showCosts(g()));
            break;
        case Picture::None:
            break;
        }
        m_fields.insert(QLatin1String(f.field), key);
        grid->addWidget(key, at / 2, at % 2);
        ++at;
    }
    grid->addWidget(kind, 0, 2);
    auto* desc = new framework::TextGet(QStringLiteral("desc2"), this);
    m_fields.insert(QStringLiteral("desc2"), desc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(desc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    m_ok->setObjectName(QStringLiteral("command1"));
    m_cancel->setObjectName(QStringLiteral("command2"));
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, &NewGoods::cancel);
    pkeyvalue = QStringLiteral("NOSHOW");
}

store::Cursor* NewGoods::goods() const
{
    return session().cursor(kView);
}

store::Status NewGoods::openData()
{
    // Only the new row is shown: the stored goods are not read.
    auto c = session().openView(kView, store::Buffering::Table, true);
    if (!c)
        return c.status();
    // The code control is not in `m_fields`, so the loop below does not reach it, and
    // field("goodno") answers nullptr.
    m_code->text1()->bind(kView, QStringLiteral("goodno"));
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        if (auto* key = qobject_cast<framework::GetKey*>(it.value()))
            key->text1()->bind(kView, it.key());
        else if (auto* combo = qobject_cast<framework::Combo*>(it.value()))
            combo->bind(kView, it.key());
        else if (auto* text = qobject_cast<framework::TextGet*>(it.value()))
            text->bind(kView, it.key());
    }
    // The kinds are offered in the order of `_rid`. The box is editable, so a kind outside this
    // list can be typed as well.
    if (auto* combo = qobject_cast<framework::Combo*>(m_fields.value(QStringLiteral("kindno")))) {
        auto q = env().store.exec(QStringLiteral("SELECT kindno FROM st.gkind ORDER BY _rid"));
        if (!q)
            return q.status();
        while (q->next())
            combo->addItem(q->value(0).toString());
    }
    return store::Status::ok();
}

void NewGoods::afterStart(const QVariantList& args)
{
    // Opened without an argument, the window starts with a blank code and barcode.
    const QString typed = args.isEmpty() ? QString() : args.first().toString().trimmed();
    store::Cursor* c = goods();
    // The row must exist before the mode changes and the form is refreshed, since the controls
    // show its values. A failed append skips the prefill and is reported once below.
    store::Status s = c->appendBlank();
    if (s)
        s = c->setValues({{QStringLiteral("goodno"), typed}, {QStringLiteral("gbarcode"), typed}});
    showFailure(s);
    setMode(framework::ScreenMode::Adding);
    refreshForm();
    pkeyvalue = QStringLiteral("NOSHOW");
}

bool NewGoods::confirm()
{
    if (!m_code->text1()->valid())
        return false;
    store::Cursor* c = goods();
    const QString code = c->value(QStringLiteral("goodno")).toString();
    if (store::Status s = saveAppendedGoods(env().store, *c); !s) {
        // Drops the appended row, so that a refused save leaves nothing pending in the view.
        c->revert(true);
        core::msgbox(g(), store::uiText(g().english(), "S存檔不成功,請重試!", "SSave unsuccessful, please try again!") + u'\n' + s.message());
        pkeyvalue = QStringLiteral("NOSHOW");
    } else {
        // Pads by code page 950 width and not by character count, as a Chinese character takes two
        // places there: "A1" gets 18 blanks, "貨1" is 3 wide and gets 17.
        pkeyvalue = QString(code + QString(20 - store::cp950Width(code), u' '));
    }
    // Reached after a failed save too. The `true` answered here means that the window is finished,
    // not that the goods were stored; callers tell the two apart by `pkeyvalue`.
    release();
    return true;
}

void NewGoods::cancel()
{
    if (store::Cursor* c = goods())
        c->revert(true);
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

} // namespace vn::masters
