/*
 * Runs the supplier and staff master screens on a shared base. PartyForm takes a design (names,
 * key, table, messages), wires the save, delete and new hooks of the command menu, and offers add
 * functions that create a control, file it under its field name and place it. SupForm and
 * SalesForm call these in their constructors and attach buttons and windows. Later openData()
 * opens the cursor and binds what was filed, and afterStart() sets the buttons and may jump to a
 * code. Other screens are opened by name through the registry, with checks for whether they are
 * registered.
 */
#include "masters/partyforms.h"

#include "core/settingpositions.h"
#include "framework/fielddisplay.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/getimage.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "masters/goodsmaster.h"
#include "masters/customers.h"
#include "masters/goodssettings.h"
#include "masters/recordcopy.h"
#include "masters/suppliers.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/viewdef.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


namespace vn::masters {

namespace {

// The address fields' own keys: F4 copies into the blank ones, F5 to F7
// take the invoice, company or factory address.
class AddressKeys : public QObject {
public:
    // The form is also the QObject parent, so the filter is deleted with it and `m_form` does not
    // outlive its target. Each instance stands for one address field.
    AddressKeys(SupForm* form, QString field) : QObject(form), m_form(form), m_field(std::move(field)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Qt numbers F4 to F7 consecutively, so one range test covers the four keys. The key
            // is swallowed even when the form is not being edited and addressKeyPressed() does
            // nothing, so the line edit does not see it.
            if (key >= Qt::Key_F4 && key <= Qt::Key_F7) {
                m_form->addressKeyPressed(m_field, key);
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    SupForm* m_form;
    QString m_field;
};

// The service desk's windows are add-ons: a switched-off one answers its
// message and nothing else happens.
bool addOnOn(framework::StdForms& form, AddOn addOn)
{
    // An empty text means the add-on is switched on; any other text is the message to show.
    const QString refused = addOnRefusal(form.g(), addOn);
    if (refused.isEmpty())
        return true;
    core::msgbox(form.g(), refused);
    return false;
}

// The order matters: addressKeyPressed() hands addressKey() the place in this list, so 0 is the
// invoice, 1 the company and 2 the factory address.
const QStringList kAddresses{QStringLiteral("addressr"), QStringLiteral("addressc"), QStringLiteral("addresss")};

} // namespace

// The base class is initialised before the members, so `design.name` is read before `design` is
// moved into `m_design`. From there on use `m_design`.
PartyForm::PartyForm(framework::FormEnv& env, Design design)
    : StdForms(env, design.name), m_design(std::move(design)), m_cmd(new framework::CmdMenu(*this, this)),
      m_pointer(new framework::FPointer(*this, this)), m_regions(new framework::DocumentLayout(*this, 2))
{
    setWindowTitle(m_design.caption);
    m_cmd->ptablename = m_design.name;
    m_cmd->pmainfield = m_design.keyField;
    m_cmd->pitemtables = {};
    m_pointer->ptablename = m_design.name;
    m_pointer->pmainkey = m_design.keyField;
    m_pointer->pitemtables = {};
    // The blank key is tested before anything is switched off: after a refused save the user is
    // still editing and needs the address buttons.
    m_cmd->beforeSave = [this] {
        if (table() && table()->value(m_design.keyField).toString().trimmed().isEmpty()) {
            core::msgbox(g(), m_design.blankMessage);
            return false;
        }
        addressButtons(false);
        g()._xtelstatus = 0;
        return true;
    };
    // Runs with the store of the save and asks again whether the code has been stored by another
    // station since it was typed. An edited record is skipped, because its own code is on file
    // already and would be refused.
    m_cmd->inSave = [this](store::Store& st) {
        if (pcondflag != framework::ScreenMode::Adding)
            return store::Status::ok();
        const QString code = table()->value(m_design.keyField).toString();
        return refuseStoredMeanwhile(st, m_design.master, m_design.keyField, code, codeStoredMessage(st.english(), code));
    };
    // Asks with the old value, the code as it was read, since this is the one that other tables
    // refer to.
    m_cmd->inDelete = [this](store::Store& st) {
        return refuseDeleteInUse(st, m_design.master, table()->oldValue(m_design.keyField).toString(), g()._xglname);
    };
    // A new record starts with today in the design's date field: `datadate` for suppliers,
    // `startdate` for staff. A design with an empty date field gets no prefill.
    m_cmd->afterNew = [this] {
        addressButtons(true);
        if (!m_design.dateField.isEmpty())
            showFailure(table()->setValue(m_design.dateField, g()._xtoday));
    };
    m_cmd->afterEdit = [this] { addressButtons(true); };
    // The caller-ID poll goes on once the screen is closed, saved or not.
    m_cmd->afterClose = [this] { g()._xtelstatus = 0; };
    // Covers the ways out of the screen that do not pass through the menu's close hook.
    connect(this, &StdForms::released, this, [this] { g()._xtelstatus = 0; });
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        if (mode == 2)
            addressButtons(false);
    });

    m_regions->setToolbar(m_cmd, m_pointer);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH04");
    m_regions->setFooter(help);
    // The code control is filed in `m_fields` like the others, so openData() binds it in the same
    // loop. Its look-up rule comes wholly from the design, which lets both screens share this
    // code.
    auto* key = new framework::FGetKey(QStringLiteral("fgetkey1"), this, m_design.keyCaption);
    key->rule().pshowform = m_design.picker;
    key->rule().pshowselect = m_design.lookupTable;
    key->rule().pshowkey = m_design.keyField;
    key->rule().pshoworder = m_design.lookupTag;
    key->rule().pmainkey = true;
    m_fields.insert(m_design.keyField, key);
    m_regions->addField(key);
}

store::Cursor* PartyForm::table() const
{
    // Looked up by name on each call and not kept, so it follows whatever openData() opened under
    // that name. Before openData() has run there is no such cursor to find.
    return session().cursor(m_design.name);
}

void PartyForm::addFields(const QList<std::pair<const char*, const char*>>& fields)
{
    for (const auto& [field, caption] : fields) {
        auto* key = new framework::GetKey(QLatin1String(field), this, QString::fromUtf8(caption));
        m_fields.insert(QLatin1String(field), key);
        m_regions->addField(key);
    }
}

void PartyForm::addCheck(const char* field, const char* caption)
{
    auto* box = new framework::ChkBox(QLatin1String(field), this, QString::fromUtf8(caption));
    m_fields.insert(QLatin1String(field), box);
    m_regions->addField(box);
}

// Files the text control and not its holder, because openData() decides how to bind by the type of
// the filed widget.
void PartyForm::addMemo(const char* field, const char* caption)
{
    // The memo, under its caption, takes the room the fields leave.
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QString::fromUtf8(caption), holder));
    auto* text = new framework::TextGet(QLatin1String(field), holder);
    text->setToolTip(QString::fromUtf8(caption));
    column->addWidget(text, 1);
    m_fields.insert(QLatin1String(field), text);
    m_regions->setLines(holder);
}

void PartyForm::addOptions(const char* field, const char* caption, const QStringList& options)
{
    auto* group = new framework::OpKey(QLatin1String(field), this, 0, Qt::Horizontal);
    group->setTitle(QString::fromUtf8(caption));
    for (const QString& o : options)
        group->addOption(o);
    m_fields.insert(QLatin1String(field), group);
    m_regions->addField(group);
}

void PartyForm::addImage(const char* field, const char* caption)
{
    auto* image = new framework::GetImage(QLatin1String(field), this);
    image->getkey1()->label1()->setText(QString::fromUtf8(caption));
    m_fields.insert(QLatin1String(field), image);
    m_regions->addField(image);
}

void PartyForm::addSpin(const char* field, const char* caption, int max)
{
    auto* box = new QWidget(this);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QString::fromUtf8(caption), box));
    auto* spin = new framework::Spin(QLatin1String(field), box);
    // Limits the entry to 0 up to `max`, such as 0 to 31 for the closing day.
    spin->setRange(0, max);
    h->addWidget(spin, 1);
    m_fields.insert(QLatin1String(field), spin);
    m_regions->addField(box);
}

void PartyForm::addCalendar(const QString& field)
{
    // Call it after addFields(): a field not yet filed, or filed as another kind of control, is
    // passed over without a message.
    auto* key = qobject_cast<framework::GetKey*>(m_fields.value(field));
    if (!key)
        return;
    key->options().penablecalendar = true;
    QPushButton* b = addFieldButton(field, QStringLiteral("cale_") + field, QStringLiteral("..."));
    b->setToolTip(QStringLiteral("萬年曆"));
    connect(b, &QPushButton::clicked, this, [this, field] { calendarClick(field); });
}

void PartyForm::calendarClick(const QString& field)
{
    auto* key = qobject_cast<framework::GetKey*>(m_fields.value(field));
    // The button stays clickable while browsing, so the test for editing is what keeps a stored
    // date from being changed.
    if (!key || !editing())
        return;
    key->text1()->pick();
    refreshForm();
}

// With `opens` given, the button is noted as the opener of that screen, and afterStart() passes
// the pair to enableRegisteredOpeners(). Without it, as for the copy button, the pair is not
// noted.
QPushButton* PartyForm::addButton(const QString& name, const QString& caption, const QString& opens)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    m_buttons.insert(name, b);
    if (!opens.isEmpty())
        m_opens.insert(name, opens);
    m_regions->addHelper(b);
    return b;
}

QPushButton* PartyForm::addFieldButton(const QString& field, const QString& name, const QString& caption)
{
    // The field must have been added before, and its widget must have a layout, because the button
    // is placed inside it. For address buttons the name must be "addr_" plus the field, or
    // addressButtons() will not find it.
    QWidget* holder = m_fields.value(field);
    auto* b = new QPushButton(caption, holder);
    b->setObjectName(name);
    framework::fitToCaption(b);
    m_buttons.insert(name, b);
    holder->layout()->addWidget(b);
    return b;
}

void PartyForm::addressButtons(bool on)
{
    // Two conditions must hold: the caller wants the buttons on, and the address picker is
    // registered. Without the picker they stay grey even while editing.
    const bool getaddr = env().registry && env().registry->contains(QStringLiteral("getaddr"));
    for (const QString& f : m_addressFields)
        if (QPushButton* b = m_buttons.value(QStringLiteral("addr_") + f))
            b->setEnabled(on && getaddr);
}

store::Status PartyForm::openData()
{
    store::Result<store::Cursor*> c = store::Status::ok();
    // Suppliers are read through a view sorted by the key, staff straight from the table in stored
    // order. Both cursors get the same name and row buffering, so the rest of the form need not
    // know which was opened. The view has to be told its update table and key, as changes are
    // written back through it.
    if (m_design.keyOrder) {
        const store::TableDef* t = env().store.catalog().table(m_design.master);
        store::ViewBuilder b(QStringLiteral("st"), m_design.name, m_design.master);
        if (t)
            b.allFieldsOf(*t);
        c = session().openViewDef(b.orderBy(m_design.keyField).updatable(QStringLiteral("st!") + m_design.name).key({m_design.keyField}),
                                  store::Buffering::Row, false, m_design.name);
    } else {
        c = session().openTable(m_design.master, m_design.name, store::Buffering::Row);
    }
    if (!c)
        return c.status();
    // Picks the binding by control type. There is no final branch, so a new kind of control needs
    // its own line here, or it stays unbound and shows nothing.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (auto* key = qobject_cast<framework::GetKey*>(it.value()))
            key->text1()->bind(m_design.name, it.key());
        else if (auto* lookup = qobject_cast<framework::FGetKey*>(it.value()))
            lookup->text1()->bind(m_design.name, it.key());
        else if (auto* box = qobject_cast<framework::ChkBox*>(it.value()))
            box->bind(m_design.name, it.key());
        else if (auto* image = qobject_cast<framework::GetImage*>(it.value()))
            image->bind(m_design.name, it.key());
        else if (auto* group = qobject_cast<framework::OpKey*>(it.value()))
            group->bind(m_design.name, it.key());
        else if (auto* spin = qobject_cast<framework::Spin*>(it.value()))
            spin->bind(m_design.name, it.key());
        else if (auto* text = qobject_cast<framework::TextGet*>(it.value()))
            text->bind(m_design.name, it.key());
    }
    session().select(m_design.name);
    return store::Status::ok();
}

void PartyForm::afterStart(const QVariantList& args)
{
    // Has to wait until the constructors have added their buttons; run from the base constructor
    // it would find none.
    enableRegisteredOpeners(m_buttons, m_opens);
    addressButtons(false);
    // Opened on a code (the caller-ID look-up passes pad, bar and the code).
    if (args.size() >= 3 && !args.at(2).toString().trimmed().isEmpty())
        locate(args.at(2).toString());
    // Holds the caller-ID poll back while the screen is open. The value goes to 0 again on saving,
    // on closing and on release.
    g()._xtelstatus = 1;
    refreshForm();
}

void PartyForm::locate(const QString& code)
{
    store::Cursor* c = table();
    if (!c)
        return;
    // Moves to the record whose trimmed code equals the trimmed argument: "A01" finds a stored
    // "A01  ", but not "a01", as the comparison minds case. The reread below is skipped while
    // changes are pending, so that they are not lost.
    const QString key = code.trimmed();
    bool found = false;
    // Records other stations stored since the screen opened count too.
    if (!c->hasPending())
        showRereadFailure(*this, c->requery());
    if (!key.isEmpty() && c->first()) {
        // Stored order has no index to seek by: walk the rows.
        for (int i = 0; i < c->reccount() && !found; ++i) {
            found = c->value(m_design.keyField).toString().trimmed() == key;
            // Steps on only after a mismatch, so the cursor rests on the record found. The count
            // of rows bounds the walk, which may end past the last row.
            if (!found)
                showRereadFailure(*this, c->next());
        }
    }
    // A blank or unknown code ends on the first record. This also brings the cursor back after a
    // walk that ran past the end.
    if (!found)
        showRereadFailure(*this, c->first());
    refreshForm();
}

void PartyForm::addressClick(const QString& field)
{
    if (!editing() || !env().registry || !env().registry->contains(QStringLiteral("getaddr")))
        return;
    const QString picked = env().registry->openModal(env(), QStringLiteral("getaddr")).toString();
    store::Cursor* c = table();
    // Only the company address fills the postal code, and only a blank one, so a code typed by
    // hand is kept. The field name is tested first, so the staff form, whose one address is
    // `saddr`, does not ask for `areano`.
    if (field == u"addressc" && c->value(QStringLiteral("areano")).toString().trimmed().isEmpty()) {
        if (const QString code = postalCodeFrom(picked); !code.isEmpty())
            showFailure(c->setValue(QStringLiteral("areano"), code));
    }
    // The picked part is appended to what is there: "台北市" followed by a picked "中山路" gives
    // "台北市中山路". An empty pick changes nothing but outer blanks.
    showFailure(c->setValue(field, QString(c->value(field).toString().trimmed() + picked)));
    refreshForm();
    if (auto* key = qobject_cast<framework::GetKey*>(m_fields.value(field))) {
        // Puts the caret behind the text without selecting it, so the user can type the rest of
        // the address and not overwrite the picked part.
        key->text1()->setFocus();
        key->text1()->end(false);
    }
}

// ---- sup ----------------------------------------------------------------------

SupForm::SupForm(framework::FormEnv& env)
    : PartyForm(env, {QStringLiteral("sup"), QStringLiteral("廠商基本資料管理系統"), QStringLiteral("supno"), QStringLiteral("廠商代號"),
                      QStringLiteral("seeksup"), QStringLiteral("sup"), QStringLiteral("supn"), QStringLiteral("st.sup"),
                      QStringLiteral("S 廠商代號無法為空白,故不可存檔"), QStringLiteral("datadate"), true})
{
    // Two to a row after the code: names, addresses, people, numbers, terms.
    addFields({{"supname", "廠商名稱"},     {"shortname", "簡        稱"}, {"idno", "統一編號"},     {"addressr", "發票地址"},
               {"addressc", "公司地址"},     {"addresss", "工廠地址"},     {"areano", "郵遞區號"},    {"president", "負  責  人"},
               {"attention", "聯  絡  人"}, {"tel1", "電        話"},   {"tel2", "/"},             {"fax1", "傳        真"},
               {"fax2", "/"},               {"mobtel", "行        動"},   {"email", "E_MAIL"}});
    addOptions("paytype", "付款方式", {QStringLiteral("貨到"), QStringLiteral("月結")});
    // Both spins start at 0 and differ in their upper limit: 999 days for the term, 31 for the
    // closing day.
    addSpin("payday", "天期票", 999);
    addSpin("debtday", "結 帳 日", 31);
    addFields({{"datadate", "建檔日期"}, {"curtype", "幣        別"}, {"countryno", "國  家  別"}, {"credit", "信用額度"}});
    // Follows the addFields() call that creates `datadate`, which it looks up.
    addCalendar(QStringLiteral("datadate"));
    // The captions of the five free fields, and whether each is shown, come from the settings. The
    // field names count from 1 and the array from 0, so `udcname1` takes entry 0. A field that is
    // not shown is hidden but still filed and bound.
    const std::array<UserField, 5> user = userFields(g(), m2_341_supudf, m2_301_supudfcap);
    for (int k = 0; k < 5; ++k) {
        const QByteArray name = QByteArray("udcname") + QByteArray::number(k + 1);
        addFields({{name.constData(), "自定"}});
        auto* key = qobject_cast<framework::GetKey*>(field(QLatin1String(name)));
        key->label1()->setText(user[k].caption.trimmed());
        key->setVisible(user[k].shown);
    }
    addMemo("rem", "備        註");
    // Tells addressButtons() which fields have a picker button; without it the buttons made below
    // would not be switched with the mode.
    m_addressFields = kAddresses;
    for (const QString& f : kAddresses) {
        QPushButton* b = addFieldButton(f, QStringLiteral("addr_") + f, QStringLiteral("..."));
        b->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
        connect(b, &QPushButton::clicked, this, [this, f] { addressClick(f); });
        if (auto* key = qobject_cast<framework::GetKey*>(field(f))) {
            key->text1()->setToolTip(QStringLiteral("F4覆製全部,F5發票地址,F6公司地止,F7工廠地址"));
            // Each line edit gets a filter of its own, which carries the field name that
            // addressKeyPressed() needs.
            key->text1()->installEventFilter(new AddressKeys(this, f));
        }
    }
    connect(addButton(QStringLiteral("copy"), QStringLiteral("複製(&Q)")), &QPushButton::clicked, this, &SupForm::copyClick);
    connect(addButton(QStringLiteral("mail"), QStringLiteral("E-mail"), QStringLiteral("addmail")), &QPushButton::clicked, this,
            &SupForm::mailClick);
    connect(addButton(QStringLiteral("sms"), QStringLiteral("簡訊"), QStringLiteral("addmsg2")), &QPushButton::clicked, this,
            &SupForm::smsClick);
    connect(addButton(QStringLiteral("msg"), QStringLiteral("留言"), QStringLiteral("addmsg")), &QPushButton::clicked, this,
            &SupForm::messageClick);
    connect(addButton(QStringLiteral("dial"), QStringLiteral("撥號"), QStringLiteral("callout")), &QPushButton::clicked, this,
            &SupForm::dialClick);
    button(QStringLiteral("copy"))->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));
    cmdmenu()->seekprg = [this] { searchClick(); };
    cmdmenu()->printprg = [this] {
        if (this->env().registry)
            this->env().registry->openModal(this->env(), QStringLiteral("psup"), {});
    };
    fpointer()->browseHandler = [this] {
        const QVariant chosen = this->env().registry && this->env().registry->contains(QStringLiteral("looksupbrs"))
                                    ? this->env().registry->openModal(this->env(), QStringLiteral("looksupbrs"))
                                    : QVariant();
        // Compares the first six characters only, so a cancel answer padded with blanks is
        // recognised too. A cancel becomes a blank code, and locate() then shows the first record.
        locate(chosen.toString().left(6) == u"NOSHOW" ? QString() : chosen.toString());
    };
    // The signal comes when Enter is pressed or the name field loses the focus, which is when the
    // name is complete enough to derive the short name.
    if (auto* name = qobject_cast<framework::GetKey*>(field(QStringLiteral("supname"))))
        connect(name->text1(), &QLineEdit::editingFinished, this, &SupForm::nameLeft);
}

void SupForm::nameLeft()
{
    if (!editing())
        return;
    store::Cursor* c = table();
    const QString shortname = c->value(QStringLiteral("shortname")).toString();
    const QString filled = shortNameFor(c->value(QStringLiteral("supname")).toString(), shortname);
    // Writes only on a difference, so merely leaving the field does not mark the record as
    // changed.
    if (filled != shortname) {
        showFailure(c->setValue(QStringLiteral("shortname"), filled));
        refreshForm();
    }
}

void SupForm::addressKeyPressed(const QString& fieldName, int key)
{
    if (!editing())
        return;
    // Works on copies: the three addresses are read, addressKey() computes the new three, and what
    // differs is stored in one call. F6 in the invoice field with only the company address filled
    // makes {"", "X", ""} into {"X", "X", ""}, and `addressr` alone is written.
    store::Cursor* c = table();
    std::array<QString, 3> now;
    for (int i = 0; i < 3; ++i)
        now[i] = c->value(kAddresses[i]).toString();
    const std::array<QString, 3> after = addressKey(key, int(kAddresses.indexOf(fieldName)), now);
    QVariantMap changed;
    for (int i = 0; i < 3; ++i)
        if (after[i] != now[i])
            changed.insert(kAddresses[i], after[i]);
    if (!changed.isEmpty())
        showFailure(c->setValues(changed));
    refreshForm();
}

void SupForm::copyClick()
{
    if (!editing())
        return;
    store::Cursor* c = table();
    // The copy fills a record that already has its own code, so this must be entered first; the
    // source's code is chosen in the next step.
    if (c->value(QStringLiteral("supno")).toString().trimmed().isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 廠商代號無法為空白"));
        return;
    }
    const QString from = env().registry ? env().registry->openModal(env(), QStringLiteral("supcopy")).toString() : QString();
    // Covers a cancelled picker with a blank answer as well as a form without a registry.
    if (from.trimmed().isEmpty())
        return;
    // Reads the source supplier by its `supno` and passes the open row as the target, with the
    // list of fields that may be taken over.
    showFailure(copyRecord(env().store, QStringLiteral("st.sup"), QStringLiteral("supno"), from, supplierCopiedFields(), *c));
    refreshForm();
}

QStringList SupForm::dialNumbers() const
{
    store::Cursor* c = table();
    // With no record on the cursor there is nothing to dial, and the empty list leads dialClick()
    // to its message. `tellist` has no control on this screen; it is there because the view reads
    // all fields of the table.
    if (!c || !c->hasCurrent())
        return {};
    return dialList(c->value(QStringLiteral("tel1")).toString(), c->value(QStringLiteral("tel2")).toString(),
                    c->value(QStringLiteral("mobtel")).toString(), c->value(QStringLiteral("tellist")).toString());
}

void SupForm::dialClick()
{
    // The order decides what the user is told: first a switched-off add-on, then a record without
    // numbers. A dial window that is not registered ends quietly.
    if (!addOnOn(*this, AddOn::Dial))
        return;
    const QStringList numbers = dialNumbers();
    if (numbers.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 未輸入任何電話可以撥號"));
        return;
    }
    if (env().registry && env().registry->contains(QStringLiteral("callout")))
        env().registry->openModal(env(), QStringLiteral("callout"), {numbers});
}

void SupForm::mailClick()
{
    if (!addOnOn(*this, AddOn::Mail))
        return;
    // The mail window takes the record as stored, not one being entered.
    if (editing() || !env().registry || !env().registry->contains(QStringLiteral("addmail")))
        return;
    store::Cursor* c = table();
    // The receiving window gets its values by position: the kind of party, the code, the name and
    // the mail address.
    env().registry->openModal(env(), QStringLiteral("addmail"),
                              {QStringLiteral("廠商"), c->value(QStringLiteral("supno")), c->value(QStringLiteral("supname")),
                               c->value(QStringLiteral("email"))});
}

void SupForm::smsClick()
{
    if (!addOnOn(*this, AddOn::Sms))
        return;
    // As with mail, nothing is sent from a record still being entered, because its mobile number
    // may yet change.
    if (editing() || !env().registry || !env().registry->contains(QStringLiteral("addmsg2")))
        return;
    env().registry->openModal(env(), QStringLiteral("addmsg2"), {table()->value(QStringLiteral("mobtel"))});
}

void SupForm::messageClick()
{
    // The message window goes by the same switch as the SMS window. It has no test for editing, so
    // it opens in either case, with the code and name as they stand in the row.
    if (!addOnOn(*this, AddOn::Sms))
        return;
    if (!env().registry || !env().registry->contains(QStringLiteral("addmsg")))
        return;
    store::Cursor* c = table();
    env().registry->openModal(env(), QStringLiteral("addmsg"),
                              {QStringLiteral("廠商"), c->value(QStringLiteral("supno")), c->value(QStringLiteral("supname"))});
}

void SupForm::searchClick()
{
    const QVariant chosen = env().registry && env().registry->contains(QStringLiteral("supssfmt"))
                                ? env().registry->openModal(env(), QStringLiteral("supssfmt"))
                                : QVariant();
    // A search that was cancelled, or whose window is not registered, gives a blank code and so
    // leads to the first record.
    locate(chosen.toString().left(6) == u"NOSHOW" ? QString() : chosen.toString());
}

// ---- sales ----------------------------------------------------------------------

SalesForm::SalesForm(framework::FormEnv& env)
    : PartyForm(env, {QStringLiteral("sales"), QStringLiteral("員工基本資料管理系統"), QStringLiteral("salesno"), QStringLiteral("員工代號"),
                      QStringLiteral("seeksales"), QStringLiteral("sales"), QStringLiteral("salesn"), QStringLiteral("st.sales"),
                      QStringLiteral("S 員工代號無法為空白,故不可存檔"), QStringLiteral("startdate"), false})
{
    addFields({{"salesname", "員工名稱"}, {"saddr", "地        址"}, {"tel", "電        話"}, {"mobtel", "手        機"},
               {"emptype", "聘用方式"},  {"startdate", "到職日期"},  {"leftdate", "離職日期"}});
    addCalendar(QStringLiteral("startdate"));
    // Both dates were created by the addFields() call above, so each can now be given its calendar
    // button.
    addCalendar(QStringLiteral("leftdate"));
    addImage("photopath", "照片檔名");
    // A double-click on the picture opens it enlarged.
    if (auto* image = qobject_cast<framework::GetImage*>(field(QStringLiteral("photopath"))))
        image->image1()->installEventFilter(this);
    addCheck("servicemk", "帶入排程服務人員");
    addCheck("domark", "醫師");
    addCheck("bkmark", "可預約");
    addMemo("rem", "職務說明");
    // The staff record has one address. Its button follows the "addr_" naming, so the base class
    // switches it along with the mode.
    m_addressFields = {QStringLiteral("saddr")};
    QPushButton* addr = addFieldButton(QStringLiteral("saddr"), QStringLiteral("addr_saddr"), QStringLiteral("..."));
    addr->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
    connect(addr, &QPushButton::clicked, this, [this] { addressClick(QStringLiteral("saddr")); });
    connect(addButton(QStringLiteral("zoom"), QStringLiteral("照片放大"), QStringLiteral("goodspg")), &QPushButton::clicked, this,
            &SalesForm::photoZoom);
    // This form sets no print handler, so the menu's print button is taken away.
    cmdmenu()->prnbtn()->setVisible(false);
    cmdmenu()->seekprg = [this] { searchClick(); };
    fpointer()->browseHandler = [this] {
        const QVariant chosen = this->env().registry && this->env().registry->contains(QStringLiteral("looksalesbrs"))
                                    ? this->env().registry->openModal(this->env(), QStringLiteral("looksalesbrs"))
                                    : QVariant();
        // Here too a cancelled list ends on the first record, unlike searchClick() below, which
        // leaves the record shown.
        locate(chosen.toString().left(6) == u"NOSHOW" ? QString() : chosen.toString());
    };
}

bool SalesForm::eventFilter(QObject* watched, QEvent* e)
{
    auto* image = qobject_cast<framework::GetImage*>(field(QStringLiteral("photopath")));
    // The picture may be missing from the form, so it is tested before its inner widget is
    // compared. Other events, and those of other watched objects, go on to the base class.
    if (e->type() == QEvent::MouseButtonDblClick && image && watched == image->image1()) {
        photoZoom();
        return true;
    }
    return PartyForm::eventFilter(watched, e);
}

void SalesForm::photoZoom()
{
    if (!env().registry || !env().registry->contains(QStringLiteral("goodspg")) || !table())
        return;
    // The window is told the field, the current path and the screen's mode, and can tell from the
    // mode whether a new path may be chosen. Both the zoom button and the double-click come
    // through here.
    const QVariant path = env().registry->openModal(env(), QStringLiteral("goodspg"),
                                                    {QStringLiteral("sales.photopath"), table()->value(QStringLiteral("photopath")), pcondflag});
    // The window answers the path only while the record is being added or edited.
    if (editing() && path.isValid())
        showFailure(table()->setValue(QStringLiteral("photopath"), path));
    refreshForm();
}

void SalesForm::searchClick()
{
    const QVariant chosen = env().registry && env().registry->contains(QStringLiteral("salessfmt"))
                                ? env().registry->openModal(env(), QStringLiteral("salessfmt"))
                                : QVariant();
    // Both tests are needed, since an unregistered search window gives an empty text and a
    // cancelled one the "NOSHOW" answer. Passing either on to locate() would move the screen to
    // the first record.
    const QString code = chosen.toString();
    // Nothing found or a cancelled list: the record shown stays.
    if (code.trimmed().isEmpty() || code.left(6) == u"NOSHOW")
        return;
    locate(code);
}

} // namespace vn::masters
