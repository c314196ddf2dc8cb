/*
 * Adds one customer from a small entry form and hands its code back through `pkeyvalue`. The form
 * gathers its filled edits into a map keyed by st.ctm field names; storeQuickCustomer fits the
 * values to the catalog's fields, checks the code and inserts the row in a transaction of its own.
 * `pkeyvalue` holds NOSHOW from construction until a save succeeds, so a form that ends without
 * one answers that no customer was made. The same strings serve as edit names, map keys and column
 * names, and they are what ties the form to the table.
 */
#include "trade/newctm.h"

#include "core/cp950.h"
#include "framework/fieldtable.h"
#include "framework/registry.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

using store::Result;
using store::Status;
using store::uiText;

Result<QString> storeQuickCustomer(store::Store& st, const QVariantMap& input)
{
    const bool en = st.english();
    const store::TableDef* ctm = st.catalog().table(QStringLiteral("st.ctm"));
    if (!ctm)
        return Status::fail(uiText(en, "單據設定錯誤: %1", "Document setup error: %1").arg(QStringLiteral("st.ctm")));
    const QString code = input.value(QStringLiteral("ctmno")).toString().trimmed();
    if (code.isEmpty())
        return Status::fail(uiText(en, "S 客戶代號不可空白", "S The customer code cannot be blank"));
    QVariantMap values;
    // Apart from `ctmno` and `shortname`, which are set below, only names the catalog has for
    // st.ctm get through. The names become part of the INSERT's text, so this lookup also decides
    // which columns it may carry.
    for (auto it = input.begin(); it != input.end(); ++it) {
        const store::FieldDef* f = ctm->field(it.key());
        if (!f)
            continue;
        // A value the field cannot take ends the save here, before a transaction is opened.
        auto fitted = f->coerce(it.value());
        if (!fitted)
            return fitted.status();
        values.insert(it.key(), st.dialect().toSql(*f, *fitted));
    }
    // Replaces what the loop stored with the trimmed code, so the key inserted, the key counted
    // below and the key answered are one and the same string.
    values.insert(QStringLiteral("ctmno"), code);
    QString shortName = input.value(QStringLiteral("shortname")).toString().trimmed();
    if (shortName.isEmpty())
        shortName = input.value(QStringLiteral("ctmname")).toString().trimmed();
    // The limit counts CP950 bytes, where a Chinese character takes two. Six Chinese characters
    // keep the first five; one Latin letter followed by five Chinese characters is 11 bytes and
    // keeps the letter and four of them.
    values.insert(QStringLiteral("shortname"), core::leftCp950(shortName, 10));

    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // Checked again where it is written: another station may have stored the code meanwhile.
    auto there = st.scalar(QStringLiteral("SELECT count(*) FROM st.ctm WHERE ctmno = :c"), {{QStringLiteral("c"), code}});
    if (!there)
        return there.status();
    if (there->toString().toDouble() > 0)
        return Status::fail(uiText(en, "此編號已存在檔內", "This code is already on file"));
    QStringList names, marks;
    // Names and marks are built in one pass so that each column meets its own value. Neither list
    // can be empty, as `ctmno` and `shortname` are in the map by now.
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << store::Dialect::quoted(it.key());
        marks << u':' + it.key();
    }
    if (Status s = st.run(QStringLiteral("INSERT INTO st.ctm (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return code;
}

NewCtmForm::NewCtmForm(framework::FormEnv& env) : StdForms(env)
{
    function = kCustomerMasterFunction;
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "客戶資料線上新增", "Add a customer"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    static const framework::HeaderField fields[] = {
        {.field = "ctmno", .caption = "客戶代號", .english = "Code"},
        {.field = "idno", .caption = "統一編號", .english = "Business no."},
        {.field = "shortname", .caption = "簡        稱", .english = "Short name"},
        {.field = "ctmname", .caption = "客戶名稱", .english = "Name"},
        {.field = "addressr", .caption = "發票地址", .english = "Invoice address"},
        {.field = "addressc", .caption = "公司地址", .english = "Company address"},
        {.field = "addresss", .caption = "送貨地址 1", .english = "Delivery address"},
        {.field = "attention", .caption = "聯  絡  人", .english = "Contact"},
        {.field = "tel1", .caption = "電        話", .english = "Telephone"},
        {.field = "mobtel", .caption = "行        動", .english = "Mobile"},
        {.field = "fax1", .caption = "傳        真", .english = "Fax"},
        {.field = "email", .caption = "E_MAIL", .english = "E-mail"},
        {.field = "paytype", .caption = "付款方式", .english = "Payment"},
        {.field = "payday", .caption = "天期票", .english = "Days"},
        {.field = "debtday", .caption = "結 帳 日", .english = "Closing day"},
        {.field = "outside", .caption = "盤商等級", .english = "Dealer level"},
        {.field = "salesno", .caption = "業務代號", .english = "Staff"},
    };
    for (const framework::HeaderField& f : fields) {
        auto* e = new QLineEdit(this);
        e->setObjectName(f.fieldName());
        if (f.fieldName() == u"outside") {
            // The dealer level is one digit, 0 to 5, as the hint beside it says.
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(new QLabel(QStringLiteral("(0～ 5)"), this));
            form->addRow(f.captionText(en), row);
        } else
            form->addRow(f.captionText(en), e);
        // ok() turns this map straight into the values to store, so a field added to the table
        // above is saved without further code, provided st.ctm has a field of that name.
        m_fields.insert(f.fieldName(), e);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(uiText(en, "確定", "OK"), this);
    auto* cancelButton = new QPushButton(uiText(en, "取消", "Cancel"), this);
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &NewCtmForm::cancel);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    pkeyvalue = QStringLiteral("NOSHOW");
}

void NewCtmForm::afterStart(const QVariantList& args)
{
    // Adding a customer here is adding one to the customer master.
    if (!hasRight(2)) {
        core::msgbox(g(), uiText(g().english(), "W您沒有新增客戶的權限", "WYou have no right to add customers"));
        // Leaves before the mode and the defaults are set. `pkeyvalue` is still NOSHOW, so the
        // opener gets the same answer as after Cancel.
        release();
        return;
    }
    setMode(framework::ScreenMode::Adding);
    // The first argument is the code to start with; opened without arguments the box is blank.
    // `ctmno` and `paytype` must stay in the constructor's table, because the lookup gives a null
    // pointer for a name not in the map.
    m_fields.value(QStringLiteral("ctmno"))->setText(args.value(0).toString().trimmed());
    m_fields.value(QStringLiteral("paytype"))->setText(QStringLiteral("2"));
}

bool NewCtmForm::ok()
{
    QVariantMap values;
    // Blank edits are left out, so their columns are missing from the INSERT, except `shortname`,
    // which storeQuickCustomer fills itself. A blank code arrives as a missing one and is refused
    // there.
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        if (!it.value()->text().trimmed().isEmpty())
            values.insert(it.key(), it.value()->text().trimmed());
    auto stored = storeQuickCustomer(env().store, values);
    // A failed save keeps the form open with the entry.
    if (!showFailure(stored.status()))
        return false;
    pkeyvalue = *stored;
    release();
    return true;
}

void NewCtmForm::cancel()
{
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

void registerNewCtm(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("newctm"), [](framework::FormEnv& e) { return std::make_unique<NewCtmForm>(e); });
}

} // namespace vn::trade
