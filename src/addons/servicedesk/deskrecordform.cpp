/*
 * Runs the entry window for two kinds of service desk record, messages and to-dos, from one class
 * driven by a DeskFormDef. The constructor turns each field row of the definition into a bound
 * widget and files it in m_fields under its field name; the other methods find widgets through
 * that map and change data through the record's cursor, then call refreshForm() to show it.
 * Toolbar hooks, widget signals and the event filter lead into the handlers, and those that edit
 * do nothing outside the Adding and Editing modes. The numbering mode of the series, a character
 * from '0' to '3' in the tests here, decides when a number is proposed and whether it may be
 * typed. Lookup, browse and print windows are opened through the registry, which is asked first
 * whether it has them.
 */
#include "addons/servicedesk/deskrecordform.h"

#include "addons/recordfields.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "schema/cr.h"
#include "store/cursor.h"
#include "store/store.h"
#include "store/viewdef.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTime>

namespace vn::addons {

using framework::HeaderField;
using enum framework::FieldEntry;

// The definition is built on the first call and lives until the program ends, so the reference
// returned stays valid. The leading values are positional and must keep the member order of
// DeskFormDef. A field name here is at once the column bound to, the key in m_fields and part of
// the widget's object name, and handlers such as closedTicked() look for "clsmark" and "clsdate"
// literally.
const DeskFormDef& messageFormDef()
{
    static const DeskFormDef d{
        "svevent", "留言記錄管理系統", DeskSeries::Message, {16, 33}, "svevent_v", "seeksvevent", "svevsfmt", "looksvevbrs", "psvevent",
        {
            {"tradeno", "留言單號", Lookup},
            {"tradedate", "留言日期", Date},
            {"tradetime", "留言時間", Time},
            customerCode("ctmno", "客戶代號"),
            supplierCode("supno", "廠商代號"),
            {.field = "ctmname", .caption = "名　　稱", .span = 2},
            {.field = "address", .caption = "公司地址", .span = 2},
            {"attention", "聯   絡  人"},
            {"tel", "電        話"},
            {"fax", "傳        真"},
            {.field = "email", .caption = "E-MAIL", .span = 2},
            {"svokdate", "預計回覆日期", Date},
            staffCode("tsalesno", "建檔人員"),
            staffCode("salesno", "轉交人員"),
            {"clsmark", "已結案", Closed},
            {"clsdate", "結案日期", Date},
            {"clsdata", ""},
            {.field = "askmemo", .caption = "留        言", .entry = Memo, .span = 3},
            {.field = "wksos", .caption = "回　　覆", .entry = Memo, .span = 3},
        }};
    return d;
}

// The print entry is null for to-dos, which makes the constructor hide the print button and
// print() return at once. Three staff codes appear here, so m_names holds three labels.
const DeskFormDef& todoFormDef()
{
    static const DeskFormDef d{
        "wkmsg", "待辦事項建立系統", DeskSeries::Todo, {16, 45}, "wkmsg_v", "seekwkmsg", "wkmsgsfmt", "lookwkmsgbrs", nullptr,
        {
            {"tradeno", "待辦單號", Lookup},
            {"tradedate", "建檔日期", Date},
            {"tradetime", "建檔時間", Time},
            {"kindno", "待辦類別"},
            {.field = "wksub", .caption = "待辦主旨", .span = 2},
            staffCode("tsalesno", "建檔人員"),
            staffCode("salesno", "處理人員"),
            staffCode("chsalesno", "轉交人員"),
            {"pshipdate", "預計完成", Date},
            {"pshiptime", "預計時間", Time},
            {"impmark", "急迫度(0~9)", Count},
            {"rcdate", "接單日期", Date},
            {"rctime", "接單時間", Time},
            {"msgtype", "處理狀況"},
            {"okmark", "已結案", Closed},
            {"okdate", "結案日期", Date},
            {"oktime", "結案時間", Time},
            {"wkhour", "處理時數(分)", Digits},
            {.field = "wkmemo", .caption = "待辦內容", .entry = Memo, .span = 3},
            {.field = "ntflister", .caption = "通知人員", .entry = Memo, .span = 3},
            {.field = "keepmemo", .caption = "處理說明", .entry = Memo, .span = 3},
            {.field = "okmemo", .caption = "結案說明", .entry = Memo, .span = 3},
        }};
    return d;
}

namespace {

// Builds the set behind a browse list: the whole table plus the staff name joined over staffField.
// A record whose staff code has no match still gets a name, the empty string from COALESCE.
store::ViewDef browseSet(const char* name, const store::TableDef& table, const char* staffField)
{
    // The table name doubles as its alias in the FROM clause, so the expressions below can write
    // table.column without the "cr." prefix. In the date key both %1 marks are replaced by the one
    // arg() call.
    const QString t = table.name;
    store::ViewBuilder b("cr", QLatin1String(name), QStringLiteral("cr.") + t);
    b.from(QStringLiteral("cr.") + t + u' ' + t + framework::BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"), t + u'.' + QLatin1String(staffField)))
        .allFieldsOf(table)
        .field(QStringLiteral("salesname"), "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
        // The date orders are the date's, then the number's.
        .field(QStringLiteral("vx_datekey"), "C(40)", QStringLiteral("%1.tradedate || %1.tradeno").arg(t));
    // Only to-dos have these columns: a key that sorts by closing date and then number, and the
    // first 100 characters of the content in place of the full memo.
    if (t == u"wkmsg")
        b.field(QStringLiteral("vx_okkey"), "C(40)", QStringLiteral("wkmsg.okdate || wkmsg.tradeno"))
            .field(QStringLiteral("vx_memo"), "M", QStringLiteral("substr(wkmsg.wkmemo, 1, 100)"));
    return b.build();
}

// The record's number looked up through the form's picker; a code field's
// rule is its row's, a blank code accepted.
framework::LookupSpec lookupOf(const HeaderField& f, const DeskFormDef& def)
{
    // A field without a picker of its own is the record number. Its lookup opens the form's picker
    // on the form's own table and is marked as the main key; the order name differs between the
    // two series.
    if (!f.picker) {
        framework::LookupSpec r;
        r.pshowform = QLatin1String(def.picker);
        r.pshowselect = QLatin1String(def.name);
        r.pshowkey = QStringLiteral("tradeno");
        r.pshoworder = def.series == DeskSeries::Message ? QStringLiteral("traden") : QStringLiteral("wkmsgn");
        r.pmainkey = true;
        return r;
    }
    framework::LookupSpec r = framework::lookupRule(f);
    // Replaces the exit condition that came with the row's rule. It holds for "" and for "  ", and
    // not for a code such as "A01".
    r.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    return r;
}

} // namespace

store::ViewDef messageBrowseSet() { return browseSet("svevent_brs", schema::MakeTable_SVEVENT(), "salesno"); }
store::ViewDef todoBrowseSet() { return browseSet("wkmsg_brs", schema::MakeTable_WKMSG(), "salesno"); }

// The log entry is written only after the save has succeeded, since it needs the number the save
// returned. The result goes back unchanged either way.
store::Result<QString> DeskRecordForm::LoggedRecord::save()
{
    auto saved = m_set.save();
    if (saved)
        m_form.writeLog(*saved, QStringLiteral("savebtn"));
    return saved;
}

// The numbering rules are chosen here, once, from the series; the handlers later ask m_document
// for numbers without caring which kind it is.
DeskRecordForm::DeskRecordForm(framework::FormEnv& env, const DeskFormDef& def)
    : StdForms(env, QLatin1String(def.name)), m_def(def),
      m_document(session(), def.series == DeskSeries::Message ? messageKind(env.g) : todoKind(env.g))
{
    setWindowTitle(QString::fromUtf8(def.title));
    function = def.function;
    const QString view = QLatin1String(def.view);
    auto* regions = new framework::DocumentLayout(*this, 3);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = view;
    // These records have no item lines, so both the command menu and the pointer get an empty list
    // of item tables. The two must name the same view and main field to move over the same
    // records.
    m_cmdmenu->pitemtables = {};
    m_cmdmenu->pmainfield = QStringLiteral("tradeno");
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->bind(m_record);
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = view;
    m_pointer->pmainkey = QStringLiteral("tradeno");
    m_pointer->pviewdbf = true;
    m_pointer->pitemtables = {};
    m_pointer->browseHandler = [this] { browse(); };
    regions->setToolbar(m_cmdmenu, m_pointer);

    // Called with one field row at a time. The widget returned is the one laid out, often a holder
    // with a label or button; m_fields gets the inner edit widget instead, because that is what
    // takes focus and is enabled or disabled.
    regions->addFields(def.fields, [&](const HeaderField& f) -> QWidget* {
        const QString name = f.fieldName();
        const QString caption = f.captionText();
        QWidget* shown = nullptr;
        switch (f.entry) {
        case Lookup: {
            // For the record number all three are false, so its picker is shown bare and the
            // validated handler below does nothing for it.
            const bool customer = looksUp(f, "ctm"), supplier = looksUp(f, "sup"), staff = looksUp(f, "sales");
            auto* box = new framework::FGetKey(QStringLiteral("fget_") + name, this, caption);
            box->rule() = lookupOf(f, def);
            box->text1()->bind(view, name);
            m_fields.insert(name, box->text1());
            shown = box;
            if (customer || supplier || staff) {
                auto* holder = new QWidget(this);
                auto* row = new QHBoxLayout(holder);
                row->setContentsMargins(0, 0, 0, 0);
                row->addWidget(box, 1);
                if (customer) {
                    m_queryButton = new QPushButton(QStringLiteral("....."), holder);
                    m_queryButton->setObjectName(QStringLiteral("ctmquery"));
                    m_queryButton->setToolTip(QStringLiteral("按右鍵可查詢客戶資料"));
                    // Starts disabled: it is enabled by a new or edited record and disabled again
                    // on the return to Browsing.
                    m_queryButton->setEnabled(false);
                    m_queryButton->setFixedWidth(48);
                    connect(m_queryButton, &QPushButton::clicked, this, &DeskRecordForm::customerQuery);
                    row->addWidget(m_queryButton);
                }
                if (staff) {
                    auto* label = new QLabel(holder);
                    label->setObjectName(QStringLiteral("name_") + name);
                    label->setMinimumWidth(90);
                    row->addWidget(label);
                    m_names.insert(name, label);
                }
                shown = holder;
            }
            // The flags and the name are captured by value because they are locals of the builder
            // call and the signal comes long after it has ended.
            connect(box->text1(), &framework::LookupEdit::validated, this, [this, customer, supplier, staff, name] {
                if (customer)
                    codeLeft(PartyKind::Customer);
                else if (supplier)
                    codeLeft(PartyKind::Supplier);
                else if (staff)
                    staffLeft(name);
            });
            break;
        }
        case Closed: {
            auto* tick = new framework::ChkBox(QStringLiteral("chk_") + name, this, caption);
            tick->bind(view, name);
            // Qt emits clicked for a user's click but not for setChecked(), so showing another
            // record's tick does not run closedTicked().
            connect(tick, &QCheckBox::clicked, this, &DeskRecordForm::closedTicked);
            m_fields.insert(name, tick);
            shown = tick;
            break;
        }
        case Count: {
            auto* spin = new framework::Spin(QStringLiteral("spn_") + name, this);
            // Keeps the urgency within the one digit that its caption promises.
            spin->setRange(0, 9);
            spin->bind(view, name);
            m_fields.insert(name, spin);
            auto* holder = new QWidget(this);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(new QLabel(caption, holder));
            row->addWidget(spin, 1);
            shown = holder;
            break;
        }
        case Memo: {
            auto* memo = new framework::TextGet(QStringLiteral("txt_") + name, this);
            memo->options.penablephrase = true;
            memo->options.phraseGroup = QStringLiteral("備註片語");
            memo->bind(view, name);
            memo->setMinimumHeight(60);
            m_fields.insert(name, memo);
            shown = captionAbove(this, caption, memo, 2);
            break;
        }
        // Plain text, dates, times and digit fields share this box. Only the boxes made here get
        // the event filter, so fieldEntered() is reached from these and not from lookups, ticks or
        // memos.
        default: {
            auto* box = new framework::STextBox(QStringLiteral("txt_") + name, this);
            box->bind(view, name);
            // The mask admits digits only, in six places.
            if (f.entry == Digits)
                box->setInputMask(QStringLiteral("999999"));
            m_fields.insert(name, box);
            box->installEventFilter(this);
            QWidget* inner = box;
            if (f.entry == Date) {
                box->options.penablecalendar = true;
                // The order matters: fieldEntered() first puts in the default value, then the
                // calendar opens on the box, then the form shows the outcome. The mode is tested
                // here as well because fieldEntered() returning early would not stop pick().
                inner = withCalendar(this, box, name, [this, box, name] {
                    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
                        return;
                    fieldEntered(name);
                    box->pick();
                    refreshForm();
                });
            }
            if (name == u"tradedate")
                connect(box, &QLineEdit::editingFinished, this, [this] { (void)dateLeft(); });  // shown
            auto* holder = new QWidget(this);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            if (!caption.isEmpty())
                row->addWidget(new QLabel(caption, holder));
            row->addWidget(inner, 1);
            shown = holder;
            break;
        }
        }
        return shown;
    });
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    regions->setFooter(help);

    resize(1280, 720);
    // The command menu calls these hooks after its own work. Both a new and an edited record
    // enable the customer query button; afterNew() does so itself.
    m_cmdmenu->afterNew = [this] { afterNew(); };
    m_cmdmenu->afterEdit = [this] {
        if (m_queryButton)
            m_queryButton->setEnabled(true);
    };
    m_cmdmenu->seekprg = [this] { search(); };
    m_cmdmenu->printprg = [this] { print(); };
    if (!def.print)
        m_cmdmenu->prnbtn()->hide();
    // Depends on both mode and numbering. While Adding, the number box is enabled for mode '1'
    // alone; in the other screen modes it stays enabled under each numbering mode.
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        if (mode == framework::ScreenMode::Browsing && m_queryButton)
            m_queryButton->setEnabled(false);
        // The number is typed only while adding under the typed mode.
        if (QWidget* n = m_fields.value(QStringLiteral("tradeno")))
            n->setEnabled(mode != framework::ScreenMode::Adding || deskNumberingMode(g(), m_def.series) == u'1');
    });
    // Staff names are not columns of the record, so the labels have to be refilled whenever the
    // form is refreshed.
    connect(this, &StdForms::refreshed, this, [this] { showStaffNames(); });
}

void DeskRecordForm::load()
{
    // The Maximized flag is added to the present window state, leaving its other flags as they
    // are.
    if (m_def.series == DeskSeries::Message)
        setWindowState(windowState() | Qt::WindowMaximized);
    // A button whose window is not registered is disabled, so a click cannot ask for a window that
    // does not exist.
    m_pointer->browbtn()->setEnabled(env().registry && env().registry->contains(QLatin1String(m_def.browse)));
    if (m_def.print)
        m_cmdmenu->prnbtn()->setEnabled(env().registry && env().registry->contains(QLatin1String(m_def.print)));
    showStaffNames();
}

void DeskRecordForm::afterStart(const QVariantList& args)
{
    // A third argument of ADD opens the form on a new record; case and surrounding blanks do not
    // count, so " add " works too. With fewer than three arguments the form opens as it is.
    if (args.size() >= 3 && args.at(2).toString().trimmed().compare(QStringLiteral("ADD"), Qt::CaseInsensitive) == 0) {
        (void)m_cmdmenu->newClick();  // shown
        refreshForm();
    }
}

// Modes '2' and '3' are the ones in which the number follows the record's date, so dateLeft() has
// to renew it when the date changes.
bool DeskRecordForm::datedMode() const
{
    const QChar m = deskNumberingMode(g(), m_def.series);
    return m == u'2' || m == u'3';
}

// An ok status shows nothing, so callers can pass the result of a setValue() straight in.
void DeskRecordForm::showFailure(const store::Status& s)
{
    if (!s)
        core::msgbox(g(), QStringLiteral("W") + s.message());
}

// Under mode '1' the date stays blank and the focus goes to the number, which the user types.
// Under the others today's date is set first, then a number is proposed from the record, and the
// focus goes to the date.
void DeskRecordForm::afterNew()
{
    store::Cursor* r = record();
    const QChar mode = deskNumberingMode(g(), m_def.series);
    if (mode != u'1')
        showFailure(r->setValue(QStringLiteral("tradedate"), g()._xtoday));
    if (m_def.series == DeskSeries::Message)
        showFailure(r->setValue(QStringLiteral("tradetime"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    // The serial number shows at once; a dated one once the date is confirmed.
    if (mode == u'0' || datedMode()) {
        // Modes '0', '2' and '3' all get a proposal at this point; under '2' and '3' dateLeft()
        // replaces it once the date is left. A failed or empty preview leaves the number as it
        // was.
        auto n = m_document.previewNumber();
        if (n && !n->isEmpty())
            showFailure(r->setValue(QStringLiteral("tradeno"), *n));
    }
    if (m_queryButton)
        m_queryButton->setEnabled(true);
    refreshForm();
    const QString focus = mode == u'1' ? QStringLiteral("tradeno") : QStringLiteral("tradedate");
    if (QWidget* w = m_fields.value(focus))
        w->setFocus();
}

// Returns false only if the date is not valid and the user answers Ok to the message, which puts
// the focus back on the date. After another answer the number is previewed even so.
bool DeskRecordForm::dateLeft()
{
    if (pcondflag != framework::ScreenMode::Adding || !datedMode())
        return true;
    store::Cursor* r = record();
    if (!r->value(QStringLiteral("tradedate")).toDate().isValid()) {
        if (core::msgbox(g(), emptyDateMessage(m_def.series)) == core::Answer::Ok) {
            if (QWidget* w = m_fields.value(QStringLiteral("tradedate")))
                w->setFocus();
            return false;
        }
    }
    // A failed preview is shown and the number in the record is kept; the result is still true, as
    // the date itself is not at fault.
    auto n = m_document.previewNumber();
    if (!n) {
        showFailure(n.status());
        return true;
    }
    showFailure(r->setValue(QStringLiteral("tradeno"), *n));
    refreshForm();
    return true;
}

// The code is read from the record, not from the box. A code not on file gives an empty contact,
// and the name, address and other fields then keep what they held.
void DeskRecordForm::codeLeft(PartyKind kind)
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    store::Cursor* r = record();
    const QString code = r->value(kind == PartyKind::Customer ? QStringLiteral("ctmno") : QStringLiteral("supno")).toString();
    // Two levels: the result tells whether the store could be read, the value inside it whether
    // the code was found.
    auto c = contactOf(env().store, kind, code);
    if (!c) {
        showFailure(c.status());
        return;
    }
    if (*c)
        showFailure(putContact(*r, **c));
    refreshForm();
}

void DeskRecordForm::staffLeft(const QString& field)
{
    if (QLabel* l = m_names.value(field))
        l->setText(staffName(env().store, record()->value(field).toString()));
}

// Without a current record there is no code to look up, and the labels keep their last text.
void DeskRecordForm::showStaffNames()
{
    if (!record() || !record()->hasCurrent())
        return;
    for (auto it = m_names.begin(); it != m_names.end(); ++it)
        it.value()->setText(staffName(env().store, record()->value(it.key()).toString()));
}

void DeskRecordForm::customerQuery()
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    // If the customer window is not registered, the null variant becomes an empty code below, and
    // only the focus moves.
    const QVariant r = env().registry && env().registry->contains(QStringLiteral("ctmsfmt"))
                           ? env().registry->openModal(env(), QStringLiteral("ctmsfmt"))
                           : QVariant();
    // An answer beginning with NOSHOW carries no code and is treated as nothing chosen.
    const QString code = r.toString().left(6) == u"NOSHOW" ? QString() : r.toString().trimmed();
    if (!code.isEmpty()) {
        // Only the code is written here. The contact fields are filled by codeLeft() when the code
        // box is validated, and the focus is moved to that box below.
        showFailure(record()->setValue(QStringLiteral("ctmno"), code));
        refreshForm();
    }
    if (QWidget* w = m_fields.value(QStringLiteral("ctmno")))
        w->setFocus();
}

// Ticking a message fills today's date only if none is there, so a date entered earlier survives.
// Clearing the tick sets the mark to 0 and leaves the date alone.
void DeskRecordForm::closedTicked(bool on)
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    store::Cursor* r = record();
    const bool messages = m_def.series == DeskSeries::Message;
    showFailure(r->setValue(messages ? QStringLiteral("clsmark") : QStringLiteral("okmark"), on ? 1 : 0));
    // The message's closing date fills with the tick; a to-do's closing date
    // and time fill as they are entered, and only while the tick is set.
    if (messages && on && !r->value(QStringLiteral("clsdate")).toDate().isValid())
        showFailure(r->setValue(QStringLiteral("clsdate"), g()._xtoday));
    refreshForm();
}

// entryFill() decides from the whole row, since a default can depend on other fields, such as the
// closing tick. An invalid variant means there is nothing to fill, and the record is then left
// untouched.
void DeskRecordForm::fieldEntered(const QString& name)
{
    if (pcondflag != framework::ScreenMode::Adding && pcondflag != framework::ScreenMode::Editing)
        return;
    store::Cursor* r = record();
    QVariantMap row;
    for (const HeaderField& d : m_def.fields)
        row.insert(d.fieldName(), r->value(d.fieldName()));
    const QVariant fill = entryFill(m_def.series, name, row, g()._xtoday, QTime::currentTime());
    if (!fill.isValid())
        return;
    showFailure(r->setValue(name, fill));
    refreshForm();
}

// The event is only observed: it goes on to the base class in each case, so the box still handles
// its own focus.
bool DeskRecordForm::eventFilter(QObject* watched, QEvent* e)
{
    enterFocusedField(watched, e, m_fields, [this](const QString& name) { fieldEntered(name); });
    return StdForms::eventFilter(watched, e);
}

// The number may be blank, for instance after a cancelled search; it is handed to the document's
// goTo() all the same.
void DeskRecordForm::showNumber(const QString& number)
{
    showFailure(m_document.goTo(number));
    refreshForm();
}

void DeskRecordForm::search()
{
    if (!env().registry || !env().registry->contains(QLatin1String(m_def.query)))
        return;
    const QVariant r = env().registry->openModal(env(), QLatin1String(m_def.query));
    showNumber(r.toString().left(6) == u"NOSHOW" ? QString() : r.toString());
}

void DeskRecordForm::browse()
{
    // The number shown is noted before the list opens, so that a list closed without a choice
    // leads back to it. If there was no record either, the blank number is passed on.
    const QString current = record() && record()->hasCurrent() ? record()->value(QStringLiteral("tradeno")).toString() : QString();
    const QString key = framework::openBrowseList(*this, QLatin1String(m_def.browse),
                                                  framework::BrowseList::sortable(m_def.series == DeskSeries::Message ? messageBrowseSet()
                                                                                                                      : todoBrowseSet()));
    showNumber(key.trimmed().isEmpty() ? current : key);
}

void DeskRecordForm::print()
{
    // The definition's print name is tested before it is used, as it is null for to-dos; the
    // current record is needed for the number handed to the print window.
    if (!m_def.print || !record() || !record()->hasCurrent() || !env().registry || !env().registry->contains(QLatin1String(m_def.print)))
        return;
    // The print window works with this form's rights: it is reached only
    // through this print button.
    (void)env().registry->openModal(env(), QLatin1String(m_def.print), {record()->value(QStringLiteral("tradeno")).toString()});  // unused
}

// A field without a staff label gives an empty string: value() of a missing key is a null pointer,
// which is tested before use.
QString DeskRecordForm::nameShown(const QString& staffField) const
{
    QLabel* l = m_names.value(staffField);
    return l ? l->text() : QString();
}

} // namespace vn::addons
