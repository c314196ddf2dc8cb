/*
 * Shows one customer as a document with header, pages, three list grids and the visits, and lets
 * the user edit it. The constructor builds the widgets before any data is open and collects the
 * fields by name and the other bindings as deferred actions; openData then opens the document and
 * ties them all to the ctm_v cursor. From there the toolbar sets the mode, and its hooks fill
 * defaults, check the record and number the list rows before a save. Handlers write into the
 * cursor and refresh the form afterwards instead of setting the field widgets directly. Other
 * windows are opened by name through the screen registry.
 */
#include "masters/customerscreen.h"

#include "core/cp950.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/documentlayout.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/fielddisplay.h"
#include "framework/fpointer.h"
#include "framework/rightbutton.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "masters/customers.h"
#include "masters/customerwindows.h"
#include "schema/rg.h"
#include "store/store.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <variant>

namespace vn::masters {

namespace {

// Must equal the cursor name given in visitsView(), since visits() finds the cursor by it.
const QString kVisits = QStringLiteral("ctm_visits");

// F4 to F9 in an address field act on the five address fields.
class AddressKeys : public QObject {
public:
    // The form is the parent, so the filter is deleted with it and its reference to the form stays
    // valid. The index is the field's place in addressFields().
    AddressKeys(CtmForm& form, int index) : QObject(&form), m_form(form), m_index(index) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key >= Qt::Key_F4 && key <= Qt::Key_F9) {
                // Qt numbers its function keys in sequence, so F6 gives 4 + 2 = 6, the key number
                // that masters::addressKey works with.
                m_form.addressKey(m_index, 4 + (key - Qt::Key_F4));
                // The key is used up even when the form is not being edited; CtmForm::addressKey
                // then does nothing.
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    CtmForm& m_form;
    int m_index;
};

// `lookctmprice`: the customer's purchases, newest first; it changes nothing.
class CtmPriceForm : public framework::StdForms {
public:
    CtmPriceForm(framework::FormEnv& env, QString ctmno) : StdForms(env), m_ctmno(std::move(ctmno))
    {
        setWindowTitle(QStringLiteral("客戶消費記錄查詢視窗"));
        // With only the title hint the window has no close button; it is left by its button or by
        // a double-click.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto* layout = new QVBoxLayout(this);
        m_grid = new QTableView(this);
        m_grid->setObjectName(QStringLiteral("grid1"));
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_model = new QStandardItemModel(0, 8, this);
        m_model->setHorizontalHeaderLabels({QStringLiteral("銷貨日期"), QStringLiteral("銷貨單號"), QStringLiteral("貨品代號"),
                                            QStringLiteral("貨品名稱"), QStringLiteral("售    價"), QStringLiteral("數        量"),
                                            QStringLiteral("單位"), QStringLiteral("總      價")});
        m_grid->setModel(m_model);
        layout->addWidget(m_grid);
        auto* ok = new QPushButton(this);
        ok->setObjectName(QStringLiteral("command1"));
        ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &StdForms::release);
        connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
            // A double-click closes the window from the first six columns, date to quantity; on
            // the unit or the total it does nothing.
            if (i.column() < 6)
                release();
        });
        resize(760, 420);
    }
    QStandardItemModel* model() const { return m_model; }

protected:
    store::Status openData() override
    {
        auto rows = purchaseHistory(env().store, m_ctmno);
        if (!rows)
            return rows.status();
        // The setting is one character giving the decimals of the total; a blank reads as 0, so
        // totals are then whole amounts.
        const int amountDecimals = g().getmark(252, 1).toInt();
        for (const Purchase& p : *rows) {
            // Rounded only after the multiplication: 1.3333 times 3 is 3.9999 and shows as 4 at
            // two decimals, where a price rounded first would give 3.99.
            const store::Decimal total = (p.saleprice * p.tradeqty).rounded(amountDecimals);
            QList<QStandardItem*> items;
            // The texts follow the order of the eight headings set in the constructor. The model
            // takes ownership of the items when the row is appended.
            for (const QString& t : {g().dateText(p.tradedate), p.tradeno, p.goodno, p.goodname, p.saleprice.toString(),
                                     p.tradeqty.toString(), p.unit, total.toString()})
                items.append(new QStandardItem(t));
            m_model->appendRow(items);
        }
        return store::Status::ok();
    }

private:
    QString m_ctmno;
    QTableView* m_grid;
    QStandardItemModel* m_model;
};

// The visits of the customer shown, with the doctor's name, oldest first.
store::ViewDef visitsView()
{
    // The number comes from the current row of ctm_v, so the view has to be queried again whenever
    // another customer is shown. With seesvisits at 0 the condition fails for every row and the
    // list stays empty. The order of the fields is the order of the columns: the ten headings of
    // VisitModel, and its shortening from column 7 on, depend on it.
    return store::ViewBuilder("rg", "ctm_visits", "rg.visias")
        .from("rg.visias LEFT JOIN st.sales ON sales.salesno = visias.salesno")
        // Only for a user who may see visits (the screen binds the answer).
        .where("visias.ctmno = :ctm_v.ctmno AND :seesvisits = 1")
        .field("tradeno", "C(10)", "visias.tradeno")
        .fieldsOf(vn::schema::MakeTable_VISIAS(), {"datadate"})
        .field("tradetime", "C(20)", "visias.tradetime")
        .field("rtradeno", "C(10)", "visias.rtradeno")
        .field("ctradeno", "C(10)", "visias.ctradeno")
        .field("salesno", "C(10)", "visias.salesno")
        .field("salesname", "C(10)", "COALESCE(sales.salesname, '')")
        .field("desc1", "M", "visias.desc1")
        .field("desc2", "M", "visias.desc2")
        .field("remark", "M", "visias.remark")
        .orderBy("datadate")
        .build();
}

// The visit list's headings; the three texts show their first 100 bytes.
class VisitModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const QStringList headings{"看診單號", "日期", "時間", "掛號單號", "訂單單號", "醫生代號", "醫生姓名", "主診", "處置", "備註"};
        // A column without a heading here, and every other role, falls back to the source model.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < headings.size())
            return headings[section];
        return QIdentityProxyModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        // Columns 7 to 9 are desc1, desc2 and remark. Only the displayed text is cut, to at most
        // 50 Chinese characters; other roles still get the full text.
        if (role == Qt::DisplayRole && index.column() >= 7)
            return core::leftCp950(v.toString(), 100);
        return v;
    }
};

// A date field with its calendar button beside it, in a box of `parent`;
// the button picks only while adding or editing, as the field's own
// double-click does.
QWidget* withCalendarButton(QWidget* parent, framework::EntryEdit* e)
{
    e->options.penablecalendar = true;
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    // Adding the field to this layout moves it from the page into the box. The caller must
    // therefore place the returned box, not the field, in its own layout.
    h->addWidget(e, 1);
    auto* b = new QPushButton(QStringLiteral("..."), box);
    b->setObjectName(QStringLiteral("cale_") + e->objectName());
    b->setToolTip(QStringLiteral("萬年曆"));
    framework::fitToCaption(b);
    h->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, e, &framework::EntryEdit::pick);
    return box;
}

} // namespace

// The document is built before any mode is known, so it gets a function that reads pcondflag when
// asked. At the time of a removal this answers whether the screen is in its delete mode, on which
// the in-use check of customerKind depends.
CtmForm::CtmForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("ctm")), m_document(session(), customerKind(env.g, [this] { return pcondflag == framework::ScreenMode::Deleting; }))
{
    setWindowTitle(QStringLiteral("客戶基本資料管理系統"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 2;
    // The customer's pages are taller than a screen: the window scrolls.
    auto* regions = new framework::DocumentLayout(*this, 1);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = QStringLiteral("ctm_v");
    m_cmdmenu->pmainfield = QStringLiteral("ctmno");
    m_cmdmenu->pitemtables = {QStringLiteral("ctmitema_v"), QStringLiteral("ctmitemb_v"), QStringLiteral("ctmitemc_v")};
    m_cmdmenu->potom = true;
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->bind(m_document);
    m_fpointer = new framework::FPointer(*this, this);
    m_fpointer->ptablename = QStringLiteral("ctm_v");
    m_fpointer->pmainkey = QStringLiteral("ctmno");
    m_fpointer->pviewdbf = true;
    m_fpointer->pitemtables = {};
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH03");
    regions->setToolbar(m_cmdmenu, m_fpointer);
    regions->setFooter(help);

    // The number field is kept apart from m_fields and is bound by a line of its own in openData.
    m_number = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("客戶代號"));
    m_number->rule().pmainkey = true;
    buildHeader();
    auto* commands = new QWidget(this);
    auto* commandRow = new framework::FlowLayout(commands);
    // The first text is both the object name of the button and its key in m_commands, by which the
    // connections below, command() and commandsFollowMode() find it.
    for (auto [name, caption] : {std::pair{"copybtn", "覆製"}, std::pair{"mailbtn", "傳郵件"}, std::pair{"smsbtn", "傳簡訊"},
                                 std::pair{"msgbtn", "留言"}, std::pair{"salesbtn", "銷貨"}, std::pair{"dialbtn", "撥號"},
                                 std::pair{"historybtn", "銷貨記錄"}}) {
        auto* b = new QPushButton(QString::fromUtf8(caption), commands);
        b->setObjectName(QString::fromLatin1(name));
        commandRow->addWidget(b);
        m_commands.insert(QString::fromLatin1(name), b);
    }
    // Above the pages, so a long page does not push them out of sight.
    regions->addFieldRow(commands);
    m_commands.value("copybtn")->setShortcut(QKeySequence(QStringLiteral("Alt+Q")));
    connect(m_commands.value("copybtn"), &QPushButton::clicked, this, &CtmForm::copyClick);
    connect(m_commands.value("mailbtn"), &QPushButton::clicked, this, &CtmForm::mailClick);
    connect(m_commands.value("smsbtn"), &QPushButton::clicked, this, &CtmForm::smsClick);
    connect(m_commands.value("msgbtn"), &QPushButton::clicked, this, &CtmForm::messageClick);
    connect(m_commands.value("salesbtn"), &QPushButton::clicked, this, &CtmForm::salesClick);
    connect(m_commands.value("dialbtn"), &QPushButton::clicked, this, &CtmForm::dialClick);
    connect(m_commands.value("historybtn"), &QPushButton::clicked, this, &CtmForm::historyClick);
    buildPages();

    // The toolbar's hooks.
    m_cmdmenu->afterNew = [this] {
        store::Cursor* c = customer();
        // A new customer starts with today as its creation date and with sex 1, the first option
        // of the header (男).
        showFailure(c->setValues({{"datadate", g()._xtoday}, {"sex", 1}}));
        // With automatic numbering the number is not typed: the field is closed and may stay blank
        // until the save, which beforeSave allows for.
        m_number->text1()->setEnabled(!automaticNumbers(g()));
        addressButtonsOn(true);
    };
    m_cmdmenu->afterEdit = [this] { addressButtonsOn(true); };
    m_cmdmenu->beforeSave = [this] { return beforeSave(); };
    m_cmdmenu->seekprg = [this] {
        // Without a registry the answer is an invalid value, which reads as blank, and the
        // customer shown stays.
        const QVariant r = this->env().registry ? this->env().registry->openModal(this->env(), QStringLiteral("ctmsfmt")) : QVariant();
        if (!r.toString().trimmed().isEmpty())
            showCustomer(r.toString());
    };
    m_cmdmenu->printprg = [this] { openByName(*this, QStringLiteral("pctm"), {}); };
    m_cmdmenu->afterClose = [this] { g()._xtelstatus = 0; };
    // The customer browse list belongs to the browse lists: off until it is registered.
    if (!env.registry || !env.registry->contains(QStringLiteral("lookctmbrs")))
        m_fpointer->browbtn()->forbid();
    m_fpointer->browseHandler = [this] {
        // A blank key means that nothing was chosen from the list, so the screen stays on its
        // customer.
        const QString key = framework::openBrowseList(*this, QStringLiteral("lookctmbrs"), customerBrowseSet());
        if (!key.trimmed().isEmpty())
            showCustomer(key);
    };
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        // The command buttons are set afresh at each change of mode. The address pickers are
        // switched on by afterNew and afterEdit, and off again here or in beforeSave.
        commandsFollowMode();
        if (mode == 2)
            addressButtonsOn(false);
    });
}

// A name that was not registered gives a null pointer, as pickAddress takes into account.
framework::EntryEdit* CtmForm::field(const QString& name) const { return m_fields.value(name); }
QPushButton* CtmForm::command(const QString& name) const { return m_commands.value(name); }
// The callers in this class test the pointer before they query the visits again.
store::Cursor* CtmForm::visits() const { return session().cursor(kVisits); }

framework::EntryEdit* CtmForm::addEntry(QWidget* page, QFormLayout* form, const char* field, const char* caption, Dated dated)
{
    // The name serves three times: as object name, as key in m_fields and, in openData, as the
    // field of ctm_v the box is bound to. It must therefore be a field of that view.
    auto* e = new framework::STextBox(QString::fromLatin1(field), page);
    form->addRow(QString::fromUtf8(caption), dated == Dated::Yes ? withCalendarButton(page, e) : e);
    m_fields.insert(QString::fromLatin1(field), e);
    // Even for a dated field this is the edit itself and not the box around it, so the caller can
    // go on to set its options.
    return e;
}

framework::EntryEdit* CtmForm::addEntryAt(QWidget* page, QGridLayout* grid, int row, int column, const char* field,
                                           const char* caption, int span, Dated dated)
{
    auto* e = new framework::STextBox(QString::fromLatin1(field), page);
    // The caption goes into `column` and the field starts one to the right: the customer name, at
    // column 2 with a span of 3, has its caption in column 2 and its box in columns 3 to 5.
    // Without a caption that cell stays empty.
    if (caption && *caption) {
        auto* label = new QLabel(QString::fromUtf8(caption), page);
        label->setBuddy(e);
        grid->addWidget(label, row, column);
    }
    grid->addWidget(dated == Dated::Yes ? withCalendarButton(page, e) : e, row, column + 1, 1, span);
    m_fields.insert(QString::fromLatin1(field), e);
    return e;
}

void CtmForm::buildHeader()
{
    // Three columns of caption and field: who the customer is on the left,
    // kind and dates to the right, the number first.
    auto* head = new QWidget(this);
    auto* grid = new QGridLayout(head);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_number, 0, 0, 1, 2);
    addEntryAt(head, grid, 0, 2, "ctmname", "客戶名稱", 3)->options.penablephrase = true;
    addEntryAt(head, grid, 1, 0, "shortname", "簡稱");
    addEntryAt(head, grid, 1, 2, "idno", "身份證號");
    auto* kind = new framework::Combo(QStringLiteral("ckindno"), head);
    // Editable, so that a kind missing from the list can still be entered.
    kind->setEditable(true);
    grid->addWidget(new QLabel(QStringLiteral("客戶類別"), head), 1, 4);
    grid->addWidget(kind, 1, 5);
    // ctm_v is not open yet while the widgets are built, so the binding is stored as an action
    // that openData runs later, after the choices have been filled in.
    m_binds.append([kind] { kind->bind(QStringLiteral("ctm_v"), QStringLiteral("ckindno")); });
    m_kindBox = kind;
    grid->addWidget(new QLabel(QStringLiteral("性別"), head), 2, 0);
    grid->addWidget(option(head, "sex", {"男", "女", "法人"}), 2, 1);
    addEntryAt(head, grid, 2, 2, "birthdate", "出生日期", 1, Dated::Yes);
    addEntryAt(head, grid, 2, 4, "datadate", "建檔日期", 1, Dated::Yes);
    grid->addWidget(check(head, "stoppoint", "不記點數"), 3, 0, 1, 2);
    addEntryAt(head, grid, 3, 2, "stdate", "有效起日", 1, Dated::Yes);
    addEntryAt(head, grid, 3, 4, "enddate", "有效止日", 1, Dated::Yes);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    framework::DocumentLayout::of(*this)->addFieldRow(head);
}

void CtmForm::buildPages()
{
    auto* pages = new framework::StdPage(QStringLiteral("stdpage1"), this, 0);
    framework::DocumentLayout::of(*this)->setLines(pages);

    // 基本資料, with the address fields, their keys and pickers.
    QWidget* basic = pages->addPage(QStringLiteral("基本資料"));
    auto* basicGrid = new QGridLayout(basic);
    const QList<std::pair<const char*, const char*>> addresses = {
        {"addressr", "發票地址"}, {"addressc", "公司地址"}, {"addresss", "送貨地址 1"}, {"addresss2", "送貨地址 2"}, {"addresss3", "送貨地址 3"}};
    // The position i is handed to the key filter and the picker as an index into addressFields(),
    // so this list must keep the same order as that one.
    for (int i = 0; i < addresses.size(); ++i) {
        auto* row = new QWidget(basic);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* e = new framework::STextBox(QString::fromLatin1(addresses[i].first), row);
        e->setToolTip(QStringLiteral("F4全部覆製,F5覆製發票地址,F6公司地址,F7送貨1,F8送貨2,F9送貨3"));
        e->installEventFilter(new AddressKeys(*this, i));
        m_fields.insert(QString::fromLatin1(addresses[i].first), e);
        auto* b = new QPushButton(QStringLiteral("..."), row);
        b->setObjectName(QStringLiteral("addrbtn") + QString::number(i + 1));
        b->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
        framework::fitToCaption(b);
        // Off until a record is added or edited; addressButtonsOn() then also asks whether the
        // picker window is registered.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, i] { pickAddress(i); });
        m_addressButtons.append(b);
        h->addWidget(e, 1);
        h->addWidget(b);
        basicGrid->addWidget(new QLabel(QString::fromUtf8(addresses[i].second), basic), i, 0);
        // The address spans five columns because the fields below stand in three pairs of caption
        // and box.
        basicGrid->addWidget(row, i, 1, 1, 5);
    }
    // The rest in three columns; a cell may hold a field with its texts
    // around it (the second telephone, the terms' days, the discount's sign).
    int slot = 0;
    const int firstRow = int(addresses.size());
    auto place = [&](const QString& caption, QWidget* w) {
        // Three fields to a row, each taking two columns, below the five address rows. Slot 4
        // gives row 5 + 1 = 6 and column 1 * 2 = 2, so its caption is in column 2 and its box in
        // column 3.
        const int row = firstRow + slot / 3, column = slot % 3 * 2;
        // An empty caption leaves its cell free but still uses up a slot, as with the days that
        // belong to the payment terms.
        if (!caption.isEmpty())
            basicGrid->addWidget(new QLabel(caption, basic), row, column);
        basicGrid->addWidget(w, row, column + 1);
        ++slot;
    };
    // Creates and registers a field without placing it; `place` or `cell` does that.
    auto entry = [&](const char* field, QWidget* parent) {
        auto* e = new framework::STextBox(QString::fromLatin1(field), parent);
        m_fields.insert(QString::fromLatin1(field), e);
        return e;
    };
    // The type of a part decides what it becomes: a plain literal is the name of a field, a
    // QString is a label. A text written without QStringLiteral would be taken for a field name
    // and bound as one.
    auto cell = [&](std::initializer_list<std::variant<const char*, QString>> parts) {
        auto* box = new QWidget(basic);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        for (const auto& part : parts) {
            if (const auto* field = std::get_if<const char*>(&part))
                h->addWidget(entry(*field, box), 1);
            else
                h->addWidget(new QLabel(std::get<QString>(part), box));
        }
        return box;
    };
    place(QStringLiteral("發票統編"), entry("ctmidno", basic));
    place(QStringLiteral("年齡"), entry("age", basic));
    // The customer's verification code is a secret: typed, never shown.
    auto* code = entry("password", basic);
    code->setEchoMode(QLineEdit::Password);
    place(QStringLiteral("驗  證  碼"), code);
    place(QStringLiteral("負  責  人"), entry("president", basic));
    place(QStringLiteral("聯  絡  人"), entry("attention", basic));
    place(QStringLiteral("電        話"), cell({"tel1", QStringLiteral("/"), "tel2"}));
    place(QStringLiteral("行        動"), entry("mobtel", basic));
    place(QStringLiteral("傳        真"), cell({"fax1", QStringLiteral("/"), "fax2"}));
    place(QStringLiteral("E_MAIL"), entry("email", basic));
    place(QStringLiteral("付款方式"), option(basic, "paytype", {"貨到", "月結"}));
    place(QString(), cell({"payday", QStringLiteral("天期票")}));
    place(QStringLiteral("結帳日"), entry("debtday", basic));
    place(QStringLiteral("信用額度"), entry("credit", basic));
    place(QStringLiteral("使用額度"), entry("usecredit", basic));
    place(QStringLiteral("預收餘額"), entry("prepay", basic));
    place(QStringLiteral("點數餘額"), entry("pointqty", basic));
    place(QStringLiteral("會員卡號"), entry("cardno", basic));
    place(QStringLiteral("折       數"), cell({"discrate", QStringLiteral("％ ")}));
    place(QStringLiteral("盤商等級"), cell({"outside", QStringLiteral("(0~5)")}));
    place(QStringLiteral("郵遞區號"), entry("areano", basic));
    place(QStringLiteral("區  域  別"), entry("placeno", basic));
    place(QStringLiteral("國  家  別"), entry("countryno", basic));
    place(QStringLiteral("帳        號"), entry("taccount", basic));
    auto* blood = new framework::Combo(QStringLiteral("bltype"), basic);
    blood->addItems(QStringLiteral("A,B,AB,O,RH-,RH+,其他").split(u','));
    place(QStringLiteral("血　　型"), blood);
    m_binds.append([blood] { blood->bind(QStringLiteral("ctm_v"), QStringLiteral("bltype")); });
    place(QStringLiteral("身        高"), entry("height", basic));
    place(QStringLiteral("體        重"), entry("weight", basic));
    place(QStringLiteral("Line ID"), entry("lineid", basic));
    // 業務代號: every staff member (number and name); a number may also be typed.
    m_staffBox = new framework::Combo(QStringLiteral("salesno"), basic);
    m_staffBox->setEditable(true);
    // fillChoices() fills this same model and reaches it by a cast, so it must remain a
    // QStandardItemModel with number and name in this order.
    m_staffBox->setModel(new QStandardItemModel(0, 2, m_staffBox));
    m_staffBox->setModelColumn(0);
    auto* staffView = new QTableView(m_staffBox);
    staffView->setSelectionBehavior(QAbstractItemView::SelectRows);
    staffView->horizontalHeader()->hide();
    staffView->horizontalHeader()->setStretchLastSection(true);
    staffView->verticalHeader()->hide();
    staffView->setShowGrid(false);
    m_staffBox->setView(staffView);
    place(QStringLiteral("業務代號"), m_staffBox);
    // Deferred like the other bindings, so that the staff rows are present before the stored
    // number is put into the box.
    m_binds.append([this] { m_staffBox->bind(QStringLiteral("ctm_v"), QStringLiteral("salesno")); });
    // The box writes the number first; the name beside it follows.
    connect(m_staffBox, &QComboBox::currentTextChanged, this, &CtmForm::showStaffName);
    m_staffName = new QLabel(basic);
    m_staffName->setObjectName(QStringLiteral("salesname"));
    place(QStringLiteral("業務名稱"), m_staffName);
    // The division rounds up, so the remark starts below the last field row. With 29 slots used it
    // adds 31 / 3 = 10 to row 5 and gives row 15, just under the rows 5 to 14.
    const int remRow = firstRow + (slot + 2) / 3;
    basicGrid->addWidget(new QLabel(QStringLiteral("備        註"), basic), remRow, 0);
    basicGrid->addWidget(entry("rem", basic), remRow, 1, 1, 5);
    // The empty row below takes up the spare height, which keeps the fields together at the top.
    basicGrid->setRowStretch(remRow + 1, 1);
    for (int c : {1, 3, 5})
        basicGrid->setColumnStretch(c, 1);
    // Balances are moved by other subsystems only.
    for (const char* f : {"usecredit", "prepay", "pointqty"})
        m_fields.value(QString::fromLatin1(f))->setReadOnly(true);
    m_fields.value("rem")->options.penablephrase = true;

    // 經歷資料, 關係資料, 洽談記錄: the three lists, their grids named in this
    // order; the dedicated fields stand between relations and the contact log.
    const QList<std::tuple<const char*, const char*, QList<framework::GridColumn>>> lists = {
        {"經歷資料", "ctmitema_v",
         {{"line_no", "項次"}, {"befcom", "任職機構名稱"}, {"befstart", "起始日"}, {"befend", "結束日"}, {"befdept", "任職單位"},
          {"defposin", "職務"}, {"befrem", "備註"}}},
        {"關係資料", "ctmitemb_v",
         {{"line_no", "項次"}, {"atten", "親友名稱"}, {"relation", "關係"}, {"posiname", "職稱"}, {"tel1", "電話"},
          {"telext", "分機"}, {"mobtel", "行動"}, {"rem", "備註"}}},
        {"洽談記錄", "ctmitemc_v",
         {{"line_no", "項次"}, {"recdate", "洽談日期"}, {"salesno", "負責業務"}, {"salesname", "業務名稱"}, {"atten", "聯  絡  人"},
          {"wkcond", "處理狀況"}, {"artype", "到府拜訪"}, {"rnote", "洽談摘要"}}},
    };
    // Adds a page with one list: first the extra fields that belong to the relations or the
    // contact log, then the grid. The order of the calls fixes the name of each grid, xbrowse1 to
    // xbrowse3, and its place in m_grids, which openData uses to give it its columns.
    auto listPage = [&](const std::tuple<const char*, const char*, QList<framework::GridColumn>>& list) {
        const auto& [caption, view, columns] = list;
        QWidget* page = pages->addPage(QString::fromUtf8(caption));
        auto* v = new QVBoxLayout(page);
        if (QString::fromLatin1(view) == u"ctmitemb_v") {
            auto* top = new QFormLayout;
            // The referrer: a customer number on file, or blank.
            m_referrer = new framework::BGetKey(QStringLiteral("parentno"), page);
            m_referrer->rule.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
            m_referrerName = new QLabel(page);
            m_referrerName->setObjectName(QStringLiteral("parentname"));
            top->addRow(QStringLiteral("介紹人代號"), m_referrer);
            top->addRow(QStringLiteral("名　　稱"), m_referrerName);
            auto* agnation = new framework::STextBox(QStringLiteral("agnation"), page);
            m_fields.insert(QStringLiteral("agnation"), agnation);
            top->addRow(QStringLiteral("關　　係"), agnation);
            auto* dating = new framework::STextBox(QStringLiteral("datingno"), page);
            m_fields.insert(QStringLiteral("datingno"), dating);
            auto* compute = new QPushButton(QStringLiteral("計算"), page);
            compute->setToolTip(QStringLiteral("以上層關係人重新計算族譜代數"));
            connect(compute, &QPushButton::clicked, this, &CtmForm::computeGeneration);
            top->addRow(QStringLiteral("絕對代數"), dating);
            top->addRow(QString(), compute);
            v->addLayout(top);
        }
        if (QString::fromLatin1(view) == u"ctmitemc_v") {
            auto* top = new QFormLayout;
            addEntry(page, top, "nextdate", "下次聯絡日", Dated::Yes);
            auto* buttons = new QHBoxLayout;
            for (auto [name, window] : {std::pair{"memobtn", "recform_uv"}, std::pair{"attachbtn", "ctmitemcphoto"}}) {
                auto* b = new QPushButton(QStringLiteral("內容"), page);
                b->setObjectName(QString::fromLatin1(name));
                b->setToolTip(QString::fromLatin1(name) == u"memobtn" ? QStringLiteral("詳細內容") : QStringLiteral("附件"));
                // Copied for the click handler, which runs long after the loop and its variables
                // are gone. Both buttons go through openContactWindow and differ only in the
                // window they open.
                const QString w = QString::fromLatin1(window);
                connect(b, &QPushButton::clicked, this, [this, w] { openContactWindow(w); });
                buttons->addWidget(b);
            }
            v->addLayout(top);
            v->addLayout(buttons);
        }
        auto* grid = new framework::XBrowse(*this, page, QStringLiteral("xbrowse") + QString::number(m_grids.size() + 1));
        grid->pbrowselect = QString::fromLatin1(view);
        // Here the grid only gets the number of its columns, as a property. The columns it shows
        // are set in openData from a list there, so a change of columns has to be made in both
        // places.
        grid->setProperty("vnColumns", QVariant::fromValue(columns.size()));
        v->addWidget(grid);
        m_grids.append(grid);
    };

    // The dedicated fields come between the second and the third list, which is why the lists are
    // not added in one loop.
    listPage(lists[0]);
    listPage(lists[1]);
    // 專屬資料: twenty dedicated fields captioned from setting 6.
    QWidget* dedicated = pages->addPage(QStringLiteral("專屬資料"));
    auto* dedicatedForm = new QFormLayout(dedicated);
    for (int k = 1; k <= 20; ++k) {
        auto* e = new framework::STextBox(QStringLiteral("udffld") + QString::number(k), dedicated);
        m_fields.insert(e->objectName(), e);
        // The captions lie one after another in the setting, 20 characters each: field 1 starts at
        // position 1, field 2 at 21 and field 3 at 41.
        const QString caption = g().getNmark(QStringLiteral("6"), 20 * (k - 1) + 1, 20).trimmed();
        // The number stands in front, so that a field with a blank caption can still be told from
        // the others.
        dedicatedForm->addRow(QString::number(k) + u' ' + caption, e);
    }
    listPage(lists[2]);

    // 照片, 就診紀錄, 就診資料.
    QWidget* photo = pages->addPage(QStringLiteral("照　　片"));
    auto* photoForm = new QFormLayout(photo);
    framework::EntryEdit* photoPath = addEntry(photo, photoForm, "cphoto", g().english() ? "ImagePath" : "照片檔名");
    // The path is not typed; choosePhoto() puts it into the record.
    photoPath->setReadOnly(true);
    auto* choosePhoto = new QPushButton(QStringLiteral("選擇"), photo);
    choosePhoto->setObjectName(QStringLiteral("photobtn"));
    connect(choosePhoto, &QPushButton::clicked, this, &CtmForm::choosePhoto);
    photoForm->addRow(QString(), choosePhoto);
    // The picture; a double-click opens the zoom window.
    m_photo = new QLabel(photo);
    m_photo->setObjectName(QStringLiteral("image1"));
    m_photo->setMinimumSize(240, 180);
    // Sends the label's events through CtmForm::eventFilter, which picks out the double-click.
    m_photo->installEventFilter(this);
    photoForm->addRow(QString(), m_photo);
    // Loads the picture again at each refresh of the form. With no current customer the path is
    // blank and the label is emptied.
    connect(this, &StdForms::refreshed, this, [this] {
        const QString path = customer() && customer()->hasCurrent() ? customer()->value(QStringLiteral("cphoto")).toString() : QString();
        // Undoes what storedPicturePath does: mid(3) drops "jpg" and keeps the slash, so
        // "jpg/a.bmp" becomes the pictures folder followed by "/a.bmp". Any other path is used as
        // stored.
        const QString file = path.startsWith(QStringLiteral("jpg/")) ? g().picturesDir() + path.mid(3) : path;
        const QPixmap p(file);
        // A file that is missing or cannot be read gives a null pixmap; setting an empty one then
        // clears the picture of the customer shown before.
        m_photo->setPixmap(p.isNull() ? QPixmap() : p.scaled(m_photo->minimumSize(), Qt::KeepAspectRatio));
    });
    QWidget* visitPage = pages->addPage(QStringLiteral("就診紀錄"));
    auto* visitLayout = new QVBoxLayout(visitPage);
    auto* visitTop = new QFormLayout;
    addEntry(visitPage, visitTop, "nextdate1", "下次就診日", Dated::Yes);
    visitLayout->addLayout(visitTop);
    m_visitGrid = new QTableView(visitPage);
    m_visitGrid->setObjectName(QStringLiteral("visitgrid"));
    m_visitGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    visitLayout->addWidget(m_visitGrid);
    QWidget* medical = pages->addPage(QStringLiteral("就診資料"));
    auto* medicalForm = new QFormLayout(medical);
    // The page in the order of the clinic's form: where the patient heard of
    // the clinic, the history, the drugs and allergies, then the examination.
    auto group = [&](const char* title) {
        // The box is placed in the page's form at once and returned as the parent for its
        // contents, so the groups appear in the order in which they are made.
        auto* box = new QGroupBox(QString::fromUtf8(title), medical);
        medicalForm->addRow(box);
        return box;
    };
    auto line = [](std::initializer_list<QWidget*> widgets) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets)
            h->addWidget(w);
        // The stretch at the end keeps the widgets at their own width on the left.
        h->addStretch(1);
        return h;
    };
    auto label = [](QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); };
    // Registers the field for binding like addEntry, but leaves its placing to the caller.
    auto entryIn = [&](QWidget* parent, const char* field) {
        auto* e = new framework::STextBox(QString::fromLatin1(field), parent);
        m_fields.insert(QString::fromLatin1(field), e);
        return e;
    };
    {
        QGroupBox* sources = group("資訊來源");
        auto* form = new QFormLayout(sources);
        auto* boxes = new QHBoxLayout;
        for (auto [f, c] : {std::pair{"imsmk1", "報章、DM(文宣)"}, std::pair{"imsmk2", "書籍"}, std::pair{"imsmk3", "網路"}, std::pair{"imsmk4", "親友介紹"}})
            boxes->addWidget(check(sources, f, c));
        form->addRow(QStringLiteral("從何處得知診所訊息："), boxes);
        addEntry(sources, form, "rename", "姓名：")->options.penablephrase = true;
    }
    {
        QGroupBox* history = group("疾  病  史");
        auto* grid = new QGridLayout(history);
        const char* const diseases[] = {"高血壓", "腎病", "牙周病", "心血管疾病", "糖尿病", "中風", "B 型肝炎", "消化性潰瘍", "高血脂症", "慢性呼吸道疾病"};
        // Fills mhmk1 to mhmk10 four to a row: k = 6 gives row 1, column 1. The last two land in
        // row 2, columns 0 and 1, and the free text for other diseases takes the two cells that
        // remain there.
        for (int k = 1; k <= 10; ++k) {
            const QByteArray field = "mhmk" + QByteArray::number(k);
            grid->addWidget(check(history, field.constData(), diseases[k - 1]), (k - 1) / 4, (k - 1) % 4);
        }
        auto* other = new QHBoxLayout;
        other->addWidget(check(history, "mhmk11", "其他疾病"));
        other->addWidget(label(history, "："));
        framework::EntryEdit* otherText = entryIn(history, "mhoth");
        otherText->options.penablephrase = true;
        other->addWidget(otherText, 1);
        grid->addLayout(other, 2, 2, 1, 2);
    }
    {
        QGroupBox* drugs = group("藥  物  史");
        auto* form = new QFormLayout(drugs);
        addEntry(drugs, form, "cdrag", "目前正在服用的藥物：")->options.penablephrase = true;
    }
    {
        // 藥物過敏史 stands beside `allergy`, 過敏反應 beside `hallergy`.
        QGroupBox* allergies = group("過  敏  史");
        auto* form = new QFormLayout(allergies);
        framework::EntryEdit* allergy = entryIn(allergies, "allergy");
        allergy->options.penablephrase = true;
        // The tick box takes the place of the caption, so that mark and text stand in one row
        // although they are separate fields.
        form->addRow(check(allergies, "allergymk", "藥物過敏史："), allergy);
        addEntry(allergies, form, "hallergy", "過敏反應")->options.penablephrase = true;
    }
    medicalForm->addRow(QStringLiteral("血壓："), line({entryIn(medical, "bpressure"), label(medical, "/mm/Hg")}));
    medicalForm->addRow(QStringLiteral("脈搏："), line({entryIn(medical, "pulse"), label(medical, "次/分")}));
    medicalForm->addRow(QStringLiteral("是否規則："), option(medical, "if_rule", {"是", "否"}));
    {
        auto* eyes = new QHBoxLayout;
        // Each condition is a pair of fields, the mark itself and the side it is on.
        for (auto [f, side, c] : {std::tuple{"cataract", "cadirect", "白內障"}, std::tuple{"glaucoma", "gldirect", "青光眼"}, std::tuple{"retina", "redirect", "視網膜剝離"}}) {
            eyes->addWidget(check(medical, f, c));
            eyes->addWidget(option(medical, side, {"左", "右"}));
        }
        eyes->addStretch(1);
        medicalForm->addRow(QStringLiteral("眼睛："), eyes);
    }
    {
        // These marks carry on the numbering of the history group, which ends with mhmk11,
        // although they stand in another part of the page.
        auto* ent = new QHBoxLayout;
        for (auto [f, c] : {std::pair{"mhmk12", "助聽器"}, std::pair{"mhmk13", "齲齒"}, std::pair{"mhmk14", "牙結石"}, std::pair{"mhmk15", "牙周病"},
                            std::pair{"mhmk16", "口腔黏膜病變"}})
            ent->addWidget(check(medical, f, c));
        ent->addStretch(1);
        medicalForm->addRow(QStringLiteral("耳鼻喉及口腔："), ent);
    }
    medicalForm->addRow(QStringLiteral("頸淋巴腫大："), option(medical, "nlymph", {"無", "有"}));
    medicalForm->addRow(QStringLiteral("甲  狀  腺："), option(medical, "thyroid", {"腫大", "結節", "亢進", "低下"}));
    // The seven examination items, in this order, in if_abnormal, if_abnormal1 … and description1 … description7.
    const QStringList items{"胸        部：", "心        臟：", "左側乳房：", "右側乳房：", "腹        部：", "四        肢：", "其他異常："};
    for (int i = 0; i < items.size(); ++i) {
        // The two series are numbered one apart: the first item uses if_abnormal with
        // description1, the fourth if_abnormal3 with description4.
        const QString mark = i == 0 ? QStringLiteral("if_abnormal") : QStringLiteral("if_abnormal") + QString::number(i);
        // The converted name is a temporary that lives only to the end of this statement. That is
        // enough, because option() makes its own QString of it for the later binding.
        QWidget* e = option(medical, mark.toLatin1().constData(), {"無明顯異常", "異常"});
        auto* d = new framework::STextBox(QStringLiteral("description") + QString::number(i + 1), medical);
        m_fields.insert(d->objectName(), d);
        auto* row = new QWidget(medical);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(e);
        h->addWidget(d, 1);
        medicalForm->addRow(items[i], row);
    }
    // The last of these, chdate, is set to today by beforeSave when an existing customer is
    // changed.
    for (auto [f, c] : {std::pair{"padate", "病人影像日期"}, std::pair{"eegdate", "EEG錄影日期"}, std::pair{"gedate", "GE224日期"}, std::pair{"chdate", "異動日期"}})
        addEntry(medical, medicalForm, f, c, Dated::Yes);

    // The pages are named by position, page1 to page8; a page put in between shifts the names of
    // those after it.
    for (int i = 0; i < pages->count(); ++i)
        pages->widget(i)->setObjectName(QStringLiteral("page%1").arg(i + 1));
}

store::Status CtmForm::openData()
{
    // Comes first, since everything below binds to ctm_v or takes its parameters from it.
    if (store::Status s = m_document.open(); !s)
        return s;
    // Visits are medical records: listed only for a user who may use the
    // visit record itself.
    const bool seesVisits = [this] {
        // Without passwords there are no rights to ask, and everyone sees the visits.
        if (!passwordsOn())
            return true;
        const framework::ScreenRegistry* r = env().registry;
        const framework::ScreenRegistry::Entry* visit = r ? r->entry(QStringLiteral("visias")) : nullptr;
        // Visits stay hidden when there is no registry, when the visit screen is not registered or
        // when it has no function; otherwise a right that begins with "0" hides them.
        return visit && visit->function && !core::functionRight(g(), visit->function->pad, visit->function->bar).startsWith(u'0');
    }();
    // Must be set before the view is opened, because its condition binds this value.
    session().values.insert(QStringLiteral("seesvisits"), seesVisits ? 1 : 0);
    auto v = session().openViewDef(visitsView(), store::Buffering::None);
    if (!v)
        return v.status();
    // The proxy belongs to the grid and only adds headings and shortened texts; the rows stay in
    // the cursor.
    auto* visitModel = new VisitModel(m_visitGrid);
    visitModel->setSourceModel(*v);
    m_visitGrid->setModel(visitModel);
    framework::fitColumns(m_visitGrid);
    // Makes the customer the selected cursor again, now that the visits have been opened after it.
    session().select(QStringLiteral("ctm_v"));
    // The visits follow the customer shown.
    connect(customer(), &store::Cursor::currentRowChanged, this, [this] {
        if (store::Cursor* c = visits())
            showFailure(c->requery());
    });
    m_number->text1()->bind(QStringLiteral("ctm_v"), QStringLiteral("ctmno"));
    // The key of the map is the field name, so each box made by addEntry and its relatives is
    // bound here without being listed again.
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        it.value()->bind(QStringLiteral("ctm_v"), it.key());
    // The signal comes when the field is left or Enter is pressed; both handlers return at once
    // outside adding and editing.
    connect(field(QStringLiteral("ctmname")), &QLineEdit::editingFinished, this, &CtmForm::nameLeft);
    connect(field(QStringLiteral("idno")), &QLineEdit::editingFinished, this, &CtmForm::idLeft);
    // One entry for each grid, in the order in which buildPages made them. Only 負責業務 in the
    // contact log carries a lookup.
    const QList<QList<framework::GridColumn>> columns = {
        {{"line_no", "項次"}, {"befcom", "任職機構名稱"}, {"befstart", "起始日"}, {"befend", "結束日"}, {"befdept", "任職單位"},
         {"defposin", "職務"}, {"befrem", "備註"}},
        {{"line_no", "項次"}, {"atten", "親友名稱"}, {"relation", "關係"}, {"posiname", "職稱"}, {"tel1", "電話"}, {"telext", "分機"},
         {"mobtel", "行動"}, {"rem", "備註"}},
        {{"line_no", "項次"}, {"recdate", "洽談日期"}, {"salesno", "負責業務", staffLookup()}, {"salesname", "業務名稱"},
         {"atten", "聯  絡  人"}, {"wkcond", "處理狀況"}, {"artype", "到府拜訪"}, {"rnote", "洽談摘要"}},
    };
    // Leaving 負責業務 writes that staff member's name into the row.
    connect(list(2), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        store::Cursor* log = list(2);
        const int column = log->fieldIndex(QStringLiteral("salesno"));
        // Changes that do not touch salesno are passed over. This also ends the round that starts
        // when fillStaffName writes salesname and the cursor reports that change in turn.
        if (column < from.column() || column > to.column())
            return;
        for (int row = from.row(); row <= to.row(); ++row)
            showFailure(fillStaffName(*log, row));
    });
    m_referrer->bind(QStringLiteral("ctm_v"), QStringLiteral("parentno"));
    // The choices go in before the bindings run, so that the boxes already have their items when
    // the stored values arrive.
    fillChoices();
    for (const auto& bind : m_binds)
        bind();
    // The two names are no fields of the form but labels looked up in the store, so they have to
    // follow each refresh, and the referrer also each change of row.
    connect(this, &StdForms::refreshed, this, &CtmForm::showStaffName);
    connect(this, &StdForms::refreshed, this, &CtmForm::showReferrerName);
    connect(customer(), &store::Cursor::currentRowChanged, this, &CtmForm::showReferrerName);
    for (int i = 0; i < m_grids.size(); ++i)
        m_grids[i]->setColumns(columns[i]);
    return store::Status::ok();
}

void CtmForm::afterStart(const QVariantList& args)
{
    // (pad, bar, customer number): opens on that customer, else the first.
    const QString number = args.value(2).toString();
    // showCustomer queries the visits itself; without a number the customer stays the one the
    // document opened on, and only its visits are still to be read.
    if (!number.trimmed().isEmpty())
        showCustomer(number);
    else if (store::Cursor* c = visits())
        showFailure(c->requery());
    // Sets the buttons for the starting mode, without waiting for a first change of mode.
    commandsFollowMode();
}

bool CtmForm::showCustomer(const QString& number)
{
    // A failure has already been shown to the user when this returns false.
    if (!showFailure(m_document.goTo(number.trimmed())))
        return false;
    if (store::Cursor* c = visits())
        showFailure(c->requery());
    refreshForm();
    // Success of goTo alone does not prove that the customer exists, so the number on the current
    // row is compared with the one asked for.
    return customer()->hasCurrent() && customer()->value(QStringLiteral("ctmno")).toString().trimmed() == number.trimmed();
}

bool CtmForm::beforeSave()
{
    store::Cursor* c = customer();
    const bool adding = pcondflag == framework::ScreenMode::Adding;
    // A blank number passes only while adding with automatic numbering, where the save supplies
    // it; in every other case the save is refused.
    if (!(adding && automaticNumbers(g())) && c->value(QStringLiteral("ctmno")).toString().trimmed().isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 客戶代號無法為空白,故不可存檔"));
        return false;
    }
    // Must run before the rows are written: it numbers them 1, 2, 3 and zeroes repeated keys,
    // which giveLineKeys then replaces inside the save. A list without a cursor is skipped.
    for (int i = 0; i < customerLists().size(); ++i)
        if (store::Cursor* l = list(i); l && !showFailure(prepareListRows(*l)))
            return false;
    if (pcondflag == framework::ScreenMode::Editing && !showFailure(c->setValue(QStringLiteral("chdate"), g()._xtoday)))
        return false;
    // Reached only when nothing has refused the save, so after a refusal the pickers stay on and
    // the user can go on editing.
    addressButtonsOn(false);
    return true;
}

void CtmForm::addressButtonsOn(bool on)
{
    // The address picker is another area's screen: off until it is registered.
    const bool registered = env().registry && env().registry->contains(QStringLiteral("getaddr"));
    // Both must hold, the wish of the caller and the registered window, so callers may pass true
    // without asking themselves.
    for (QPushButton* b : m_addressButtons)
        b->setEnabled(on && registered);
}

void CtmForm::commandsFollowMode()
{
    framework::ScreenRegistry* r = env().registry;
    auto registered = [r](const char* name) { return r && r->contains(QString::fromLatin1(name)); };
    const bool browsing = !addingOrEditing();
    // Only the copy button depends on the mode here. The next five depend on whether their window
    // is registered, and the history button is always on; their handlers look at the mode
    // themselves where it matters.
    m_commands.value("copybtn")->setEnabled(!browsing);
    m_commands.value("mailbtn")->setEnabled(registered("addmail"));
    m_commands.value("smsbtn")->setEnabled(registered("addmsg2"));
    m_commands.value("msgbtn")->setEnabled(registered("addmsg"));
    m_commands.value("salesbtn")->setEnabled(registered("output"));
    m_commands.value("dialbtn")->setEnabled(registered("callout"));
    m_commands.value("historybtn")->setEnabled(true);
}

void CtmForm::copyClick()
{
    if (!addingOrEditing())
        return;
    store::Cursor* c = customer();
    // The record must have its number before anything is copied into it, unless it is a new one
    // that gets its number at the save.
    if (c->value(QStringLiteral("ctmno")).toString().trimmed().isEmpty() && !(pcondflag == framework::ScreenMode::Adding && automaticNumbers(g()))) {
        core::msgbox(g(), QStringLiteral("S 客戶代號無法為空白"));
        return;
    }
    framework::ScreenRegistry* r = env().registry;
    if (!r || !r->contains(QStringLiteral("ctmcopy")))
        return;
    const QString from = r->openModal(env(), QStringLiteral("ctmcopy")).toString();
    // The window answers with a customer number; blank and "NOSHOW" both count as no choice and
    // leave the record as it is.
    if (from.trimmed().isEmpty() || from == u"NOSHOW")
        return;
    // Fills the cursor only; nothing is stored before the user saves. A number that is not on file
    // changes nothing, and a message appears only when the store fails.
    auto copied = copyCustomer(env().store, *c, from);
    showFailure(copied.status());
    refreshForm();
}

void CtmForm::mailClick()
{
    // The add-on is asked first, so its message appears in every mode; with the add-on on, a click
    // while adding or editing does nothing.
    if (const QString refused = addOnRefusal(g(), AddOn::Mail); !refused.isEmpty()) {
        core::msgbox(g(), refused);
        return;
    }
    if (addingOrEditing())
        return;
    store::Cursor* c = customer();
    openByName(*this, QStringLiteral("addmail"),
               {QStringLiteral("客戶"), c->value(QStringLiteral("ctmno")), c->value(QStringLiteral("ctmname")), c->value(QStringLiteral("email"))});
}

void CtmForm::smsClick()
{
    if (const QString refused = addOnRefusal(g(), AddOn::Sms); !refused.isEmpty()) {
        core::msgbox(g(), refused);
        return;
    }
    if (addingOrEditing())
        return;
    // Passes the mobile number of the current row; unlike messageClick, this is not reached while
    // adding or editing.
    openByName(*this, QStringLiteral("addmsg2"), {customer()->value(QStringLiteral("mobtel"))});
}

void CtmForm::messageClick()
{
    // Messages hang on the same setting as SMS. The mode is not asked here, so while editing the
    // window gets the values as they stand in the cursor, saved or not.
    if (const QString refused = addOnRefusal(g(), AddOn::Sms); !refused.isEmpty()) {
        core::msgbox(g(), refused);
        return;
    }
    store::Cursor* c = customer();
    openByName(*this, QStringLiteral("addmsg"), {QStringLiteral("客戶"), c->value(QStringLiteral("ctmno")), c->value(QStringLiteral("ctmname"))});
}

void CtmForm::salesClick()
{
    // Unlike the mail and SMS buttons, this one tells the user why nothing happens while a record
    // is being added or edited.
    if (addingOrEditing()) {
        core::msgbox(g(), QStringLiteral("S 查詢狀態下才可轉銷貨"));
        return;
    }
    openByName(*this, QStringLiteral("output"), {3, 2, customer()->value(QStringLiteral("ctmno"))});
}

void CtmForm::dialClick()
{
    if (const QString refused = addOnRefusal(g(), AddOn::Dial); !refused.isEmpty()) {
        core::msgbox(g(), refused);
        return;
    }
    store::Cursor* c = customer();
    // Taken from the cursor, in the order in which dialList puts the numbers; the same list is
    // tested below and then handed to the dialling window.
    lastDialList = dialList(c->value(QStringLiteral("tel1")).toString(), c->value(QStringLiteral("tel2")).toString(),
                            c->value(QStringLiteral("mobtel")).toString(), c->value(QStringLiteral("tellist")).toString());
    if (lastDialList.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 未輸入任何電話可以撥號"));
        return;
    }
    openByName(*this, QStringLiteral("callout"), {lastDialList});
}

void CtmForm::historyClick()
{
    // Any mode other than browsing is refused, not only adding and editing.
    if (pcondflag != framework::ScreenMode::Browsing) {
        core::msgbox(g(), QStringLiteral("W此功能須於查詢狀態下才能執行!"));
        return;
    }
    openByName(*this, QStringLiteral("lookctmprice"), {customer()->value(QStringLiteral("ctmno"))});
}

void CtmForm::pickAddress(int index)
{
    // The index comes from the button and is checked against the field list before it is used.
    if (!addingOrEditing() || index < 0 || index >= addressFields().size())
        return;
    framework::ScreenRegistry* r = env().registry;
    if (!r || !r->contains(QStringLiteral("getaddr")))
        return;
    const QVariant picked = r->openModal(env(), QStringLiteral("getaddr"));
    // "NOSHOW" is turned into an empty text. The address then gets nothing appended, though
    // appendAddress still trims it and holds it to its length.
    const QString text = picked.toString() == u"NOSHOW" ? QString() : picked.toString();
    const QString name = addressFields().at(index);
    showFailure(customer()->setValue(name, appendAddress(customer()->value(name).toString(), text)));
    refreshForm();
    if (framework::EntryEdit* e = field(name)) {
        e->setFocus();
        // Puts the cursor behind the text without selecting it, so that typing goes on after the
        // picked address and does not replace it.
        e->end(false);
    }
}

void CtmForm::addressKey(int index, int key)
{
    if (!addingOrEditing() || index < 0 || index >= addressFields().size())
        return;
    QMap<QString, QString> values;
    for (const QString& f : addressFields())
        values.insert(f, customer()->value(f).toString());
    // The namespace is needed: inside the class the plain name means this method and not the rule
    // in customers.cpp. The rule works on a copy, which leaves `values` as it was for the
    // comparison below.
    const QMap<QString, QString> after = masters::addressKey(key, addressFields().at(index), values);
    // Only the addresses that differ are set. The save writes just the fields this station
    // changed, so setting all five would also write addresses the user never touched.
    QVariantMap changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (values.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    showFailure(customer()->setValues(changed));
    refreshForm();
}

void CtmForm::computeGeneration()
{
    if (!addingOrEditing())
        return;
    const QString parent = customer()->value(QStringLiteral("parentno")).toString().trimmed();
    if (parent.isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 未輸入上層關係人代號"));
        return;
    }
    // Reads the generation as stored, so a change to the referrer's own record counts only once it
    // has been saved.
    auto n = env().store.scalar(QStringLiteral("SELECT datingno FROM st.ctm WHERE ctmno = :no"), {{QStringLiteral("no"), parent}});
    if (!showFailure(n.status()))
        return;
    // One below the referrer: a referrer of generation 2 gives 3. A referrer that is not on file
    // yields no value and gives generation 1.
    const int generation = n->isValid() ? int(n->toDouble()) + 1 : 1;
    showFailure(customer()->setValue(QStringLiteral("datingno"), QVariant::fromValue(store::Decimal(generation))));
    refreshForm();
}

void CtmForm::nameLeft()
{
    if (!addingOrEditing())
        return;
    store::Cursor* c = customer();
    const QString shortname = c->value(QStringLiteral("shortname")).toString();
    const QString made = shortNameFor(c->value(QStringLiteral("ctmname")).toString(), shortname);
    // A short name already entered comes back unchanged from shortNameFor and is not written; only
    // a blank one is filled from the name.
    if (made != shortname)
        showFailure(c->setValue(QStringLiteral("shortname"), made));
    refreshForm();
}

void CtmForm::idLeft()
{
    if (!addingOrEditing())
        return;
    store::Cursor* c = customer();
    auto warning = idWarning(env().store, g(), c->value(QStringLiteral("idno")).toString(), c->value(QStringLiteral("ctmno")).toString());
    if (!showFailure(warning.status()))
        return;
    // Only warns: the number stays in the record. An empty text covers a check that is switched
    // off as well as a number that passes.
    if (!warning->isEmpty())
        core::msgbox(g(), *warning);
}

QWidget* CtmForm::option(QWidget* page, const char* field, const QStringList& captions)
{
    auto* box = new framework::OpKey(QString::fromLatin1(field), page, 0);
    for (const QString& c : captions)
        box->addOption(c);
    // The name is copied into the action, since it runs only in openData and the pointer may
    // belong to a temporary text of the caller. The order of the captions counts, because the
    // field holds the number of the option: sex 1 is 男.
    m_binds.append([box, f = QString::fromLatin1(field)] { box->bind(QStringLiteral("ctm_v"), f); });
    return box;
}

QWidget* CtmForm::check(QWidget* page, const char* field, const char* caption)
{
    auto* box = new framework::ChkBox(QString::fromLatin1(field), page, QString::fromUtf8(caption));
    // Copies the field name for the same reason as option() does: the names of the numbered
    // disease marks are built in a loop and are gone when the bindings run.
    m_binds.append([box, f = QString::fromLatin1(field)] { box->bind(QStringLiteral("ctm_v"), f); });
    return box;
}

void CtmForm::fillChoices()
{
    // The kinds by code, the staff by number (the name shows beside the box).
    m_kindBox->clear();
    if (auto q = env().store.exec(QStringLiteral("SELECT ckindno FROM st.ckind ORDER BY ckindno")))
        while (q->next())
            m_kindBox->addItem(q->value(0).toString());
    // The staff list shows number and name side by side; the box's own text,
    // which is what gets stored, is the number column.
    auto* staff = qobject_cast<QStandardItemModel*>(m_staffBox->model());
    // Removes the rows only; clearing the whole model would also take away its two columns.
    staff->removeRows(0, staff->rowCount());
    // If the query fails the list stays empty without a message, but a number can still be typed
    // into the box.
    if (auto q = env().store.exec(QStringLiteral("SELECT salesno, salesname FROM st.sales ORDER BY salesno")))
        while (q->next())
            staff->appendRow({new QStandardItem(q->value(0).toString().trimmed()), new QStandardItem(q->value(1).toString().trimmed())});
}

void CtmForm::showStaffName()
{
    // The box may report a text before the data is open or while no customer is current, hence the
    // two tests ahead of reading the field.
    const QString staff = customer() && customer()->hasCurrent() ? customer()->value(QStringLiteral("salesno")).toString().trimmed() : QString();
    QString name;
    // An unknown number or a failed query gives a blank name and no message, because this runs at
    // each change of the text, also on a number only half typed.
    if (!staff.isEmpty())
        if (auto n = env().store.scalar(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), staff}}); n && n->isValid())
            name = n->toString();
    m_staffName->setText(name);
}

framework::LookupSpec CtmForm::staffLookup()
{
    // Used for the salesno column of the contact log, where openData attaches it to the grid.
    framework::LookupSpec rule;
    rule.pshowform = QStringLiteral("seeksales");
    rule.pshowselect = QStringLiteral("sales");
    rule.pshowkey = QStringLiteral("salesno");
    rule.pshoworder = QStringLiteral("salesn");
    return rule;
}

store::Status CtmForm::fillStaffName(store::Cursor& log, int row)
{
    const QString staff = log.valueAt(row, log.fieldIndex(QStringLiteral("salesno"))).toString().trimmed();
    auto name = env().store.scalar(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), staff}});
    if (!name)
        return name.status();
    // A blank or unknown staff number clears the name, so that the name of the former staff member
    // does not stay beside a new number.
    const QString text = name->isValid() ? name->toString() : QString();
    const int column = log.fieldIndex(QStringLiteral("salesname"));
    // An equal name is not written, which saves a needless change to the row and a further round
    // of the dataChanged handler.
    if (log.valueAt(row, column).toString() == text)
        return store::Status::ok();
    return log.setValueAt(row, column, text);
}

// Gives the name as last shown on the label, without a new query.
QString CtmForm::referrerName() const { return m_referrerName->text(); }

void CtmForm::showReferrerName()
{
    // With no current customer or a blank referrer the label is emptied, so that the name
    // belonging to the customer shown before does not remain.
    const QString parent = customer() && customer()->hasCurrent() ? customer()->value(QStringLiteral("parentno")).toString().trimmed() : QString();
    QString name;
    if (!parent.isEmpty())
        if (auto n = env().store.scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno = :no"), {{QStringLiteral("no"), parent}}); n && n->isValid())
            name = n->toString();
    m_referrerName->setText(name);
}

void CtmForm::openContactWindow(const QString& window)
{
    store::Cursor* log = list(2);
    // The contact windows work on one row of the log, so without a current row none is opened.
    if (!log || !log->hasCurrent())
        return;
    // Passes the cursor itself along with the mode, not a copy of the row: what the window writes
    // lands in the same cursor, and the refresh afterwards brings it onto the form.
    openByName(*this, window, {QVariant::fromValue(ContactRow{log, pcondflag})});
    refreshForm();
}

void CtmForm::zoomPhoto()
{
    // The path goes out as stored, so it may begin with "jpg/"; it is not turned into a full path
    // here as it is for the small picture.
    const QString path = customer() && customer()->hasCurrent() ? customer()->value(QStringLiteral("cphoto")).toString() : QString();
    openByName(*this, QStringLiteral("photobrowse"), {QStringLiteral("cphoto"), path, pcondflag});
}

bool CtmForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_photo && e->type() == QEvent::MouseButtonDblClick) {
        zoomPhoto();
        // The double-click is used up here; all other events take the normal way through the base
        // class.
        return true;
    }
    return StdForms::eventFilter(watched, e);
}

void CtmForm::choosePhoto()
{
    if (!addingOrEditing())
        return;
    const QString chosen = choosePicture(*this);
    // An empty answer leaves the stored picture path as it is.
    if (chosen.isEmpty())
        return;
    showFailure(customer()->setValue(QStringLiteral("cphoto"), chosen));
    refreshForm();
}

void registerCustomerMaster(framework::ScreenRegistry& registry)
{
    registerCustomerWindows(registry);
    // The print window pctm is registered under the same position, 6 and 1, so both take their
    // rights from one function.
    registry.add(QStringLiteral("ctm"), [](framework::FormEnv& e) { return std::make_unique<CtmForm>(e); },
                 framework::MenuPosition{6, 1}, framework::Modality::Modal);
    registry.addWithArguments(QStringLiteral("lookctmprice"), [](framework::FormEnv& e, const QVariantList& args) {
        // historyClick passes the customer number as the first argument; if it is missing, the
        // number is an empty text.
        return std::make_unique<CtmPriceForm>(e, args.value(0).toString());
    });
}

} // namespace vn::masters
