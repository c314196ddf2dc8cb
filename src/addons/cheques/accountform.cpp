/*
 * Maintains bank accounts through a form whose controls are bound to one row-buffered cursor, and
 * supplies the query window, browse list and picker that find an account. The constructor binds
 * the fields and hangs the form's work on callbacks: the command menu calls the save and delete
 * checks and the search, the pointer calls the browse. openData must open the cursor under the
 * name the controls are bound to. The query window and the browse list each answer a code, which
 * is kept in cAccno and used to move the cursor before the form is refreshed. The windows are
 * opened by name through the registry, so the names registered at the end must match those used by
 * the form.
 */
#include "addons/cheques/accountform.h"

#include "addons/cheques/cheques.h"
#include "core/messages.h"
#include "core/numberpictures.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/matchlist.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "masters/references.h"
#include "schema/ck.h"
#include "schema/listviews.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::addons {

using store::Status;

namespace {

// One string serves as form name, registry name, menu table name and cursor alias; the field
// bindings and account() rely on it being the same everywhere.
const QString kAccount = QStringLiteral("account");
constexpr framework::MenuPosition kAccountFunction{16, 74};

// Shared by the form's code field and the query window, so both offer the same picker and order.
framework::LookupSpec accountRule()
{
    return framework::lookupRule(QStringLiteral("seekaccount"), QStringLiteral("account"), QStringLiteral("accno"), QStringLiteral("accountn"));
}

} // namespace

store::ViewDef accountBrowseSet()
{
    return store::ViewBuilder("ck", "account_brs", "ck.account").allFieldsOf(schema::MakeTable_ACCOUNT()).build();
}

// The heading and sort arrays are matched by position and must keep the same order and length.
// Index 1, for example, joins the sort caption "帳號" to the field bkaccno in column 1. The sort
// captions are a separate list because some headings contain padding blanks.
framework::BrowseListDesign accountBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("帳戶資料瀏覽");
    d.pickAnyCell = true;
    d.emptyBlank = true;
    const std::pair<const char*, const char*> columns[] = {{"帳戶代號", "accno"}, {"帳　　號", "bkaccno"}, {"類別", "kindno"},
                                                           {"銀行全稱", "accname"}, {"銀行簡稱", "baabbr"}, {"科目代號", "itemno"},
                                                           {"銀行地址", "address"}, {"電話", "tel"}};
    for (const auto& [caption, field] : columns)
        d.columns.append({QString::fromUtf8(caption), QLatin1String(field)});
    const char* sorts[] = {"帳戶代號", "帳號", "類別", "銀行全稱", "銀行簡稱", "科目代號", "銀行地址", "電話"};
    // The 8 is the length of both arrays; a column added to one needs an entry in the other and a
    // new limit here.
    for (int c = 0; c < 8; ++c)
        d.sorts.append({QString::fromUtf8(sorts[c]), d.columns[c].field, c});
    return d;
}

AccountForm::AccountForm(framework::FormEnv& env)
    : StdForms(env, kAccount), m_cmd(new framework::CmdMenu(*this, this)), m_pointer(new framework::FPointer(*this, this))
{
    setWindowTitle(QStringLiteral("銀行基本資料管理系統"));
    function = kAccountFunction;
    pxytype = 2;
    auto* layout = new framework::DocumentLayout(*this, 2);
    m_cmd->ptablename = kAccount;
    m_cmd->pmainfield = QStringLiteral("accno");
    // An account is a single row without item lines, so both the menu and the pointer get an empty
    // list of item tables.
    m_cmd->pitemtables = {};
    m_cmd->prnbtn()->forbid();
    m_pointer->ptablename = kAccount;
    m_pointer->pmainkey = QStringLiteral("accno");
    m_pointer->pitemtables = {};
    m_pointer->browseHandler = [this] { browse(); };
    m_cmd->seekprg = [this] { search(); };
    // Passes the code now in the cursor, which is the new one when the user has changed it,
    // together with the store handed to the callback.
    m_cmd->inSave = [this](store::Store& st) { return refuseAccountSave(st, account()->value(QStringLiteral("accno")).toString()); };
    // An account that cheques still name stays.
    m_cmd->inDelete = [this](store::Store& st) {
        // The old value is the code as stored, so an unsaved change in the field cannot steer the
        // check to a different account.
        const QString code = account()->oldValue(QStringLiteral("accno")).toString().trimmed();
        auto use = masters::firstUse(st, QStringLiteral("ck.account"), code);
        if (!use)
            return use.status();
        // Another account keeping the code is no loss.
        auto kept = st.scalar(QStringLiteral("SELECT count(*) FROM ck.account WHERE accno = :c"), {{QStringLiteral("c"), code}});
        // The count does not leave out the row being deleted, so it is 0 only once that row is
        // gone and no other account has the code. A code in use with a count of 0 is refused; with
        // a count of 1 the deletion goes through, since the references still find an account.
        if (!kept)
            return kept.status();
        return use->any() && kept->toInt() == 0 ? Status::fail(masters::inUseMessage(st.english(), *use)) : Status::ok();
    };
    layout->setToolbar(m_cmd, m_pointer);
    auto* key = new framework::FGetKey(QStringLiteral("fget_accno"), layout->body(), QStringLiteral("帳戶代號"));
    key->rule() = accountRule();
    key->rule().pmainkey = true;
    key->text1()->setMaxLength(10);
    key->text1()->bind(kAccount, QStringLiteral("accno"));
    m_fields.insert(QStringLiteral("accno"), key->text1());
    layout->addField(key);
    const QString amount = core::numberPictures(env.g).cAmopic;
    // A row of the field table: money gives the edit the amount picture, and span is the number of
    // layout columns, 2 for the address.
    struct F { const char* field; const char* caption; bool money = false; int span = 1; };
    for (const F& f : {F{"accname", "銀行全稱"}, F{"baabbr", "銀行簡稱"}, F{"bkaccno", "帳       號"}, F{"itemno", "科目代號"},
                       F{"kindno", "類      別"}, F{"safecash", "安全餘額", true}, F{"cash", "存款餘額", true}, F{"contact", "聯  絡  人"},
                       F{"tel", "電       話"}, F{"address", "銀行地址", false, 2}}) {
        auto* e = new framework::GetKey(QLatin1String(f.field), layout->body(), QString::fromUtf8(f.caption));
        if (f.money)
            e->text1()->picture = amount;
        e->text1()->bind(kAccount, QLatin1String(f.field));
        m_fields.insert(QLatin1String(f.field), e->text1());
        layout->addField(e, f.span);
    }
    // The currency list: code and rate; the box stores the code.
    auto* currency = new framework::Combo(QStringLiteral("cbo_curtype"), layout->body());
    m_currency = currency;
    auto* model = new QStandardItemModel(0, 2, currency);
    // The blank first row lets an account have no currency. It is also the only row if the query
    // fails, so the form still opens.
    model->appendRow({new QStandardItem(QString()), new QStandardItem(QString())});
    if (auto q = env.store.exec(QStringLiteral("SELECT curtype, exrate FROM st.currency ORDER BY curtype, _rid")))
        while (q->next())
            model->appendRow({new QStandardItem(q->value(0).toString().trimmed()), new QStandardItem(q->value(1).toString())});
    currency->setModel(model);
    // The table view shows code and rate side by side in the popup. The box itself uses column 0,
    // the default model column, so its text is the code alone.
    auto* view = new QTableView(currency);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    currency->setView(view);
    currency->bind(kAccount, QStringLiteral("curtype"));
    // The signal activated comes only from a choice by the user, so moving to another account does
    // not trigger a rate lookup.
    connect(currency, &QComboBox::activated, this, [this] { currencyLeft(); });
    m_fields.insert(QStringLiteral("curtype"), currency);
    auto* holder = new QWidget(layout->body());
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("幣　　別"), holder);
    row->addWidget(label);
    row->addWidget(currency, 1);
    layout->addField(holder);
    auto* rate = new framework::GetKey(QStringLiteral("exrate"), layout->body(), QStringLiteral("匯率=NT$"));
    rate->text1()->bind(kAccount, QStringLiteral("exrate"));
    m_fields.insert(QStringLiteral("exrate"), rate->text1());
    layout->addField(rate);
    auto* remark = new framework::TextGet(QStringLiteral("remark"), layout->body());
    // Turns on the phrase option for the remark, which the other fields here do not set.
    remark->options.penablephrase = true;
    remark->bind(kAccount, QStringLiteral("remark"));
    m_fields.insert(QStringLiteral("remark"), remark);
    auto* box = new QWidget(layout->body());
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new QLabel(QStringLiteral("備       註"), box));
    col->addWidget(remark, 1);
    layout->setLines(box);
    layout->setFooter(new framework::FHelp(*this, QStringLiteral("fhelp1"), this));
    resize(1000, 640);
}

AccountForm::~AccountForm() = default;

store::Cursor* AccountForm::account() const { return session().cursor(kAccount); }

// Opens the editing set with row buffering, so changes to the current account are held until they
// are saved.
Status AccountForm::openData()
{
    store::ViewDef set = schema::editingSet(kAccount, schema::MakeTable_ACCOUNT(), QStringLiteral("accno")).build();
    // The key field is marked updatable and given its target column, so that a code typed for a
    // new account or changed on an existing one is among the values written.
    for (store::ViewField& f : set.fields)
        if (f.name == u"accno") {
            f.updatable = true;
            f.updateName = QStringLiteral("ck!account.accno");
        }
    auto c = session().openViewDef(set, store::Buffering::Row, false, kAccount);
    return c ? Status::ok() : c.status();
}

// The browse button works only when its list is registered; a form environment without a registry
// leaves it disabled.
void AccountForm::load()
{
    m_pointer->browbtn()->setEnabled(env().registry && env().registry->contains(QStringLiteral("lookaccountbrs")));
}

// Runs only while adding or editing, so that looking at an account never changes it. The current
// rate is passed to accountRate along with the chosen code, and the answer is written back whether
// or not it differs; keeping an existing rate is therefore decided there.
void AccountForm::currencyLeft()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    store::Cursor* c = account();
    auto rate = accountRate(env().store, m_currency->currentText(), c->value(QStringLiteral("exrate")).value<store::Decimal>());
    if (!showFailure(rate.status()))
        return;
    tell(c->setValue(QStringLiteral("exrate"), QVariant::fromValue(*rate)));
    // setValue changes the cursor, so the rate field is told to read its value again. The cast
    // gives null if the field is missing or of another type, and the refresh is then skipped.
    if (auto* e = qobject_cast<framework::EntryEdit*>(m_fields.value(QStringLiteral("exrate"))))
        e->refreshValue();
}

// A blank code, an unknown one and a failed locate all lead to the first account. The form is
// refreshed in each case because the cursor may have moved.
void AccountForm::goToCode(const QString& code)
{
    store::Cursor* c = account();
    auto found = code.trimmed().isEmpty() ? store::Result<bool>(false) : c->locate(QStringLiteral("accno"), code.trimmed());
    if (!found || !*found)
        showFailure(c->first());
    refreshForm();
}

// Unlike browse(), a search without a result leaves the current account in place: goToCode is not
// used here because it would jump to the first one.
void AccountForm::search()
{
    // Ten blanks stand for "no answer", so an earlier code does not survive when the query window
    // cannot be opened.
    cAccno = QString(10, u' ');
    if (!env().registry || !env().registry->contains(QStringLiteral("accousfmt")))
        return;
    cAccno = env().registry->openModal(env(), QStringLiteral("accousfmt")).toString();
    if (cAccno.trimmed().isEmpty())
        return;   // the account shown before stays
    store::Cursor* c = account();
    auto found = c->locate(QStringLiteral("accno"), cAccno.trimmed());
    if (found && *found)
        refreshForm();
}

// The answer goes straight to goToCode, so closing the list without a pick shows the first
// account.
void AccountForm::browse()
{
    cAccno.clear();
    cAccno = framework::openBrowseList(*this, QStringLiteral("lookaccountbrs"), framework::BrowseList::sortable(accountBrowseSet()), m_browse);
    goToCode(cAccno);
}

AccountQueryForm::AccountQueryForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("accousfmt"))
{
    setWindowTitle(QStringLiteral("帳戶主檔查詢視窗"));
    auto* layout = new QVBoxLayout(this);
    auto* key = new framework::FGetKey(QStringLiteral("fget_accno"), this, QStringLiteral("帳戶代號"));
    key->rule() = accountRule();
    key->text1()->setMaxLength(10);
    m_code = key->text1();
    layout->addWidget(key);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("okbtn"));
    auto* quit = new QPushButton(QStringLiteral("離開"), this);
    quit->setObjectName(QStringLiteral("quitbtn"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &AccountQueryForm::ok);
    connect(quit, &QPushButton::clicked, this, &AccountQueryForm::cancel);
    // Set at once, so the answer is already blank if the window closes without either button being
    // used.
    pkeyvalue = QString(10, u' ');
}

void AccountQueryForm::afterStart(const QVariantList&) { setMode(framework::ScreenMode::Editing); }

// Checks the typed code before answering. "A01" on file answers "A01" followed by seven blanks; an
// empty field answers ten blanks without a query. An unknown code shows the message and still
// closes the window with blanks, whereas a failed query keeps it open for another try.
void AccountQueryForm::ok()
{
    const QString code = m_code->text().trimmed();
    // Reset first, so only a code found on file can replace the blanks.
    pkeyvalue = QString(10, u' ');
    if (!code.isEmpty()) {
        auto n = env().store.scalar(QStringLiteral("SELECT count(*) FROM ck.account WHERE accno = :c"), {{QStringLiteral("c"), code}});
        if (!showFailure(n.status()))
            return;
        if (n->toInt() == 0)
            core::msgbox(g(), store::uiText(g().english(), "W資料不在檔內", "WNot on file"));
        else
            pkeyvalue = code.left(10).leftJustified(10, u' ');
    }
    release();
}

void AccountQueryForm::cancel()
{
    pkeyvalue = QString(10, u' ');
    release();
}

// Only the account form has a menu position; the other screens are opened by name. Keep the names
// in step with accountRule, search(), browse() and load(): without `accousfmt` the search returns
// silently, and without `lookaccountbrs` the browse button stays disabled.
void registerAccountScreens(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    registry.add(kAccount, [](FormEnv& e) { return std::make_unique<AccountForm>(e); }, kAccountFunction, framework::Modality::Modal);
    registry.add(QStringLiteral("accousfmt"), [](FormEnv& e) { return std::make_unique<AccountQueryForm>(e); });
    // The list is built from the same design and set that browse() uses, so it shows the same
    // columns however it is opened.
    framework::registerBrowseList(registry, QStringLiteral("lookaccountbrs"), accountBrowseDesign(),
                                  [](FormEnv&) { return framework::BrowseList::sortable(accountBrowseSet()); });
    registry.add(QStringLiteral("seekaccount"), [](FormEnv& e) -> std::unique_ptr<framework::StdForms> {
        return framework::pickerAnswering(std::make_unique<framework::PickerForm>(
                                              e, QStringLiteral("銀行查詢視窗"), QStringLiteral("account_sv"),
                                              QList<framework::PickerColumn>{{QStringLiteral("accno"), QStringLiteral("銀行代號")},
                                                                             {QStringLiteral("accname"), QStringLiteral("銀   行  名  稱")},
                                                                             {QStringLiteral("bkaccno"), QStringLiteral("帳號")}}),
                                          QStringLiteral("NOSHOW"));
    });
}

} // namespace vn::addons
