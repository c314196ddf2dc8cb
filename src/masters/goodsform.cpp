/*
 * Builds the goods master screen from a field table and runs the criteria window that finds a
 * goods row for it. The constructor lays out controls, buttons and save or delete hooks; openData
 * then opens the "goods" cursor and binds the controls to it by alias and field name. Button
 * handlers read the current row through goods(), open a modal window, and write its answer back
 * only in add and edit mode before refreshing the form. The query window can reopen the caller's
 * cursor in name order, so cursor pointers must be fetched afresh and the row located again
 * afterwards.
 */
#include "masters/goodsform.h"

#include "framework/fielddisplay.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/getimage.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "masters/goodssettings.h"
#include "framework/matchlist.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vn::masters {

namespace {

const QString kGoods = QStringLiteral("goods");

// Decides which control build() makes. Text, Quantity, Price, Factor and Date share the default
// branch and become a plain GetKey; of these, Quantity, Price and Factor also get an input
// picture.
enum class Kind { Text, Quantity, Price, Factor, Date, Check, Memo, Kinds, Supplier, Picture };
// Tells which part of m_visibility governs the field. Dealers and UserField also take their
// caption from there, using the last digit of the field name as a number counted from 1.
enum class Shown { Always, Stock, Costs, Dealers, UserField };

// One row of the screen table. The field name serves as control name, as key in m_fields and as
// the cursor field the control is bound to, so it must match a field of the goods view.
struct FieldSpec {
    const char* field;
    const char* caption;
    Kind kind;
    Shown shown = Shown::Always;
    bool readOnly = false;
    bool phrases = false;
};

// The goods screen as a table: field, caption, what it is, when it shows,
// in the order the fields stand, three to a row (hidden ones leave no gap):
// what the goods is, its units, prices and costs, stock, where it comes
// from, the user fields and marks; the picture and the description under them.
const FieldSpec kFields[] = {
    {"goodname", "貨品名稱", Kind::Text, Shown::Always, false, true},
    {"gsize", "貨品規格", Kind::Text, Shown::Always, false, true},
    {"kindno", "類別", Kind::Kinds},
    {"unit", "計量單位", Kind::Text},
    {"gw", "單位重量", Kind::Text},
    {"gwunit", "", Kind::Text},   // beside the weight, told by its tip
    {"punit1", "大  單  位", Kind::Text},
    {"pquan1", "換  算  值", Kind::Factor},
    {"stocks", "存放位置", Kind::Text},
    {"punit2", "中  單  位", Kind::Text},
    {"pquan2", "換  算  值", Kind::Factor},
    {"discrate", "折        數", Kind::Text},
    {"listprice", "標準售價", Kind::Price},
    {"scost", "標準成本", Kind::Price, Shown::Costs},
    {"cost", "平均成本", Kind::Price, Shown::Costs},
    {"listprice1", "盤商價1", Kind::Price, Shown::Dealers},
    {"listprice2", "盤商價2", Kind::Price, Shown::Dealers},
    {"listprice3", "盤商價3", Kind::Price, Shown::Dealers},
    {"listprice4", "盤商價4", Kind::Price, Shown::Dealers},
    {"listprice5", "盤商價5", Kind::Price, Shown::Dealers},
    {"quantity", "目前庫存", Kind::Quantity, Shown::Stock, true},
    {"safeqty", "安全庫存", Kind::Quantity, Shown::Stock},
    {"lastin", "最近入庫", Kind::Date, Shown::Stock},
    {"lastout", "最近出庫", Kind::Date, Shown::Stock},
    {"supno", "主供應商", Kind::Supplier},
    {"gbarcode", "條碼編號", Kind::Text, Shown::Always, false, true},
    {"sgoodno", "原廠貨號", Kind::Text, Shown::Always, false, true},
    {"model", "廠牌", Kind::Text, Shown::Always, false, true},
    {"size1", "型別", Kind::Text, Shown::Always, false, true},
    {"udcname1", "自定(C1)", Kind::Text, Shown::UserField},
    {"udcname2", "自定(C2)", Kind::Text, Shown::UserField},
    {"udcname3", "自定(C3)", Kind::Text, Shown::UserField},
    {"udcname4", "自定(C4)", Kind::Text, Shown::UserField},
    {"udcname5", "自定(C5)", Kind::Text, Shown::UserField},
    {"nonqty", "服務類", Kind::Check},
    {"stopmark", "停產", Kind::Check},
    {"bmark", "不列條碼", Kind::Check},
    {"photopath", "照片檔名", Kind::Picture},
    {"desc2", "產品描述", Kind::Memo},
};

} // namespace

// The visibility is settled here, before build() runs, because build() reads it while it creates
// each control.
GoodsForm::GoodsForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("goods")), m_visibility(goodsVisibility(env.g)), m_cmd(new framework::CmdMenu(*this, this)),
      m_pointer(new framework::FPointer(*this, this))
{
    setWindowTitle(QStringLiteral("貨品基本資料管理系統"));
    build();
}

// Creates and wires everything that needs no data. Binding waits for openData, which walks the
// m_fields map filled here, so a control left out of that map stays unbound.
void GoodsForm::build()
{
    m_cmd->ptablename = kGoods;
    m_cmd->pmainfield = QStringLiteral("goodno");
    m_cmd->pitemtables = {};
    m_pointer->ptablename = kGoods;
    m_pointer->pmainkey = QStringLiteral("goodno");
    m_pointer->pitemtables = {};
    m_pointer->browseHandler = [this] { browseClick(); };
    m_cmd->seekprg = [this] { queryClick(); };
    m_cmd->printprg = [this] {
        if (env().registry)
            env().registry->openModal(env(), QStringLiteral("pgoods"), {});
    };
    // Answering true lets the save go on. The rule itself sits in goodsSaveRefusal, which returns
    // the message to show, or nothing when the code is acceptable; without a cursor it is asked
    // about an empty code.
    m_cmd->beforeSave = [this] {
        const std::optional<QString> refusal = goodsSaveRefusal(goods() ? goods()->value(QStringLiteral("goodno")).toString() : QString());
        if (refusal)
            core::msgbox(g(), *refusal);
        return !refusal;
    };
    // A new code that another station stored meanwhile is refused with the save.
    m_cmd->inSave = [this](store::Store& st) {
        // Only a row being added is checked against the stored codes; in other modes the hook
        // answers ok at once.
        if (pcondflag != framework::ScreenMode::Adding)
            return store::Status::ok();
        const QString code = goods()->value(QStringLiteral("goodno")).toString();
        return refuseStoredMeanwhile(st, QStringLiteral("st.goods"), QStringLiteral("goodno"), code, codeStoredMessage(st.english(), code));
    };
    // Uses the code's oldValue, not the value in the row buffer, to ask whether the goods item is
    // still in use.
    m_cmd->inDelete = [this](store::Store& st) {
        return refuseDeleteInUse(st, QStringLiteral("st.goods"), goods()->oldValue(QStringLiteral("goodno")).toString(), g()._xglname);
    };

    // Toolbar and navigator on top, the fields in three columns, the
    // description and the picture under them, the buttons in a row.
    auto* regions = new framework::DocumentLayout(*this, 3);
    regions->setToolbar(m_cmd, m_pointer);
    auto* help = new framework::FHelp(*this, QStringLiteral("fhelp1"), this);
    help->ptopic = QStringLiteral("CH05");
    regions->setFooter(help);

    // The key field stands outside the table because it has its own lookup rule and is the
    // screen's main key. It goes into m_fields like the others, but openData binds it on its own.
    auto* code = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("貨品代號"));
    code->rule().pshowform = QStringLiteral("seekgood");
    code->rule().pshowselect = kGoods;
    code->rule().pshowkey = QStringLiteral("goodno");
    code->rule().pshoworder = QStringLiteral("goodn");
    code->rule().pmainkey = true;
    m_fields.insert(QStringLiteral("goodno"), code);
    regions->addField(code);

    // The table order is also the layout order, and some rows lean on earlier ones: "gwunit" is
    // put into the layout of "gw", which must already be in m_fields by then.
    for (const FieldSpec& f : kFields) {
        const QString name = QLatin1String(f.field);
        QWidget* w = nullptr;
        switch (f.kind) {
        case Kind::Check:
            w = new framework::ChkBox(name, this, QString::fromUtf8(f.caption));
            break;
        case Kind::Memo:
            w = new framework::TextGet(name, this);
            static_cast<framework::TextGet*>(w)->options.penablephrase = true;
            break;
        case Kind::Kinds: {
            // Typed, or picked from the goods kinds; a kind not on the list is kept as typed.
            auto* kind = new framework::FGetKey(name, this, QString::fromUtf8(f.caption));
            kind->rule().pshowform = QStringLiteral("seekgkind");
            kind->rule().pshowselect = QStringLiteral("gkind");
            kind->rule().pshowkey = QStringLiteral("kindno");
            kind->rule().pshoworder = QStringLiteral("kindno");
            // Lets the cursor leave the field whatever was typed, so the lookup helps with the
            // entry but does not restrict it.
            kind->rule().pexitcond = framework::exitcond::always;
            w = kind;
            break;
        }
        case Kind::Supplier: {
            auto* sup = new framework::FGetKey(name, this, QString::fromUtf8(f.caption));
            sup->rule().pshowform = QStringLiteral("seeksup");
            sup->rule().pshowselect = QStringLiteral("sup");
            sup->rule().pshowkey = QStringLiteral("supno");
            sup->rule().pshoworder = QStringLiteral("supn");
            // A supplier not on file is kept as typed; the screen says so.
            sup->rule().pexitcond = framework::exitcond::always;
            // Leaving the supplier field refreshes the name beside it and reports an unknown
            // number, since the exit rule above lets such a number through.
            connect(sup->text1(), &framework::LookupEdit::validated, this, [this] { supplierLeft(); });
            w = sup;
            break;
        }
        case Kind::Picture:
            w = new framework::GetImage(name, this);
            break;
        default: {
            auto* key = new framework::GetKey(name, this, QString::fromUtf8(f.caption));
            key->options().penablephrase = f.phrases;
            // Quantity and price pictures come from the settings, so their decimals can differ
            // between installations. A conversion factor has a fixed picture with five places
            // before the point and four after it.
            if (f.kind == Kind::Quantity)
                key->text1()->picture = quantityPicture(g());
            else if (f.kind == Kind::Price)
                key->text1()->picture = pricePicture(g());
            else if (f.kind == Kind::Factor)
                key->text1()->picture = QStringLiteral("99999.9999");
            if (f.readOnly)
                key->text1()->setReadOnly(true);
            if (name == u"gwunit")
                key->text1()->setToolTip(QStringLiteral("重量單位,如KG"));
            w = key;
            break;
        }
        }
        bool visible = true;
        switch (f.shown) {
        case Shown::Stock:
            visible = m_visibility.stock;
            break;
        case Shown::Costs:
            visible = m_visibility.costs;
            break;
        case Shown::Dealers: {
            visible = m_visibility.dealerPrices;
            // The last digit of the field name picks the dealer: "listprice3" gives k = 3, the
            // name at index 2, and a label of "盤商價3" followed by that name.
            const int k = name.right(1).toInt();
            if (auto* key = qobject_cast<framework::GetKey*>(w))
                key->label1()->setText(QStringLiteral("盤商價%1 %2").arg(k).arg(m_visibility.dealerNames.value(k - 1).trimmed()));
            break;
        }
        case Shown::UserField: {
            // Works as for the dealer prices: "udcname2" gives k = 2 and entry 1 of userFields.
            // The entry is indexed directly, so a field marked UserField must end in a digit from
            // 1 up; any other ending gives k = 0 and index -1.
            const int k = name.right(1).toInt();
            visible = m_visibility.userFields[k - 1].shown;
            if (auto* key = qobject_cast<framework::GetKey*>(w))
                key->label1()->setText(m_visibility.userFields[k - 1].caption.trimmed());
            break;
        }
        case Shown::Always:
            break;
        }
        // A hidden control is still created, kept in m_fields and bound later, so code that looks
        // it up by name works whatever the visibility settings are.
        w->setVisible(visible);
        m_fields.insert(name, w);
        if (f.kind == Kind::Memo) {
            // The description, under its caption, takes the room that is left.
            auto* holder = new QWidget(this);
            auto* column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new QLabel(QString::fromUtf8(f.caption), holder));
            // The control was created as a child of the form. It moves under the holder so that
            // caption and text are laid out, and destroyed, together.
            w->setParent(holder);
            column->addWidget(w, 1);
            regions->setLines(holder);
        } else if (f.kind == Kind::Picture) {
            regions->addFieldRow(w);
        } else if (name == u"gwunit") {
            // Four characters beside the weight.
            auto* unit = static_cast<framework::GetKey*>(w);
            unit->label1()->hide();
            // The width is measured from a four-letter sample in the field's own font plus 16
            // pixels for the frame, so it follows the font size.
            unit->text1()->setMaximumWidth(unit->text1()->fontMetrics().horizontalAdvance(QStringLiteral("KGKG")) + 16);
            m_fields.value(QStringLiteral("gw"))->layout()->addWidget(w);
        } else {
            regions->addField(w);
        }
        if (f.kind == Kind::Supplier) {
            // The name is not a goods field: it stays out of m_fields and unbound, and
            // showSupplierName fills it. Adding it right after the supplier number puts it in the
            // next cell of the columns.
            m_supname = new QLineEdit(this);
            m_supname->setObjectName(QStringLiteral("supname"));
            m_supname->setReadOnly(true);
            m_supname->setToolTip(QStringLiteral("廠商名稱"));
            regions->addField(m_supname);
        }
        if (name == u"discrate")
            static_cast<framework::GetKey*>(w)->layout()->addWidget(new QLabel(QStringLiteral("％"), w));
    }

    // Each "..." stands beside the unit it fills; the rest are helpers.
    for (auto [button, unit] : {std::pair{"unit1", "punit1"}, std::pair{"unit2", "punit2"}}) {
        // The button goes into the layout of its unit field, "unit1" beside "punit1" and "unit2"
        // beside "punit2". Both are recorded as openers of the same window.
        QPushButton* dots = addButton(QLatin1String(button), QStringLiteral("..."), QStringLiteral("lookunitchg"));
        framework::fitToCaption(dots);
        m_fields.value(QLatin1String(unit))->layout()->addWidget(dots);
    }
    // Created ahead of the helper row because it needs its icon. The empty third argument keeps it
    // out of m_opens, so its visibility is set below from the stock setting instead.
    QPushButton* stock = addButton(QStringLiteral("stock"), {}, {});
    stock->setIcon(QIcon(env().picturesDir() + QStringLiteral("/vnseek.bmp")));
    // A braced list is evaluated from left to right, so the helpers are created and placed in the
    // order written: copy, stock, description, more, zoom.
    for (QPushButton* b : {addButton(QStringLiteral("copy"), QStringLiteral("複製(&Q)"), {}), stock,
                           addButton(QStringLiteral("desc12"), QStringLiteral("詳細規格"), QStringLiteral("editdesc")),
                           addButton(QStringLiteral("more"), QStringLiteral("MORE"), QStringLiteral("goodsn")),
                           addButton(QStringLiteral("zoom"), QStringLiteral("照片放大"), QStringLiteral("goodspg"))})
        regions->addHelper(b);
    for (const char* b : {"unit1", "unit2"})
        m_buttons.value(QLatin1String(b))->setToolTip(QStringLiteral("抓出計量單位換算值"));
    m_buttons.value(QStringLiteral("stock"))->setToolTip(QStringLiteral("查詢各個分倉庫存"));
    m_buttons.value(QStringLiteral("stock"))->setVisible(m_visibility.stock);
    connect(m_buttons.value(QStringLiteral("copy")), &QPushButton::clicked, this, &GoodsForm::copyClick);
    connect(m_buttons.value(QStringLiteral("unit1")), &QPushButton::clicked, this, [this] { unitClick(true); });
    connect(m_buttons.value(QStringLiteral("unit2")), &QPushButton::clicked, this, [this] { unitClick(false); });
    connect(m_buttons.value(QStringLiteral("stock")), &QPushButton::clicked, this, &GoodsForm::stockClick);
    // The editor gets the screen mode, the present text and the goods code. An invalid answer
    // means there is no text to store, whereas an empty but valid text is written and clears the
    // description.
    connect(m_buttons.value(QStringLiteral("desc12")), &QPushButton::clicked, this, [this] {
        const QVariant text = env().registry->openModal(env(), QStringLiteral("editdesc"),
                                                        {pcondflag, goods()->value(QStringLiteral("desc12")), goods()->value(QStringLiteral("goodno"))});
        if (editing() && text.isValid())
            showFailure(goods()->setValue(QStringLiteral("desc12"), text));
        refreshForm();
    });
    // The window gets this form itself and writes into its row, so no answer is read here; the
    // refresh shows what changed. The form travels as a QObject pointer, which the receiver can
    // cast back with qobject_cast.
    connect(m_buttons.value(QStringLiteral("more")), &QPushButton::clicked, this, [this] {
        env().registry->openModal(env(), QStringLiteral("goodsn"), {pcondflag, QVariant::fromValue(static_cast<QObject*>(this))});
        refreshForm();
    });
    connect(m_buttons.value(QStringLiteral("zoom")), &QPushButton::clicked, this, [this] {
        const QVariant path = env().registry->openModal(env(), QStringLiteral("goodspg"),
                                                        {QStringLiteral("goods.photopath"), goods()->value(QStringLiteral("photopath")), pcondflag});
        // The window answers the path only while the record is being added or edited.
        if (editing() && path.isValid())
            showFailure(goods()->setValue(QStringLiteral("photopath"), path));
        refreshForm();
    });
    // The supplier name has no binding of its own, so it follows the current row through the
    // refreshed signal.
    connect(this, &StdForms::refreshed, this, &GoodsForm::showSupplierName);
}

// Creates the button and registers it by name, but leaves placing it and connecting its click to
// the caller. A non-empty `opens` names the form the button depends on, which enableOpeners uses.
QPushButton* GoodsForm::addButton(const QString& name, const QString& caption, const QString& opens)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    m_buttons.insert(name, b);
    if (!opens.isEmpty())
        m_opens.insert(name, opens);
    return b;
}

void GoodsForm::enableOpeners()
{
    enableRegisteredOpeners(m_buttons, m_opens);
}

// Looks the cursor up by alias on each call instead of keeping a pointer, because
// switchToNameOrder closes the cursor and opens another under the same alias. A pointer held
// across that call would be stale.
store::Cursor* GoodsForm::goods() const
{
    return session().cursor(kGoods);
}

// Opens the view in its first order, with row buffering, then binds the controls. They are bound
// to the alias "goods", not to the cursor object, which lets switchToNameOrder replace the cursor
// without binding again.
store::Status GoodsForm::openData()
{
    auto c = session().openViewDef(goodsEditingView(env().store, false), store::Buffering::Row, false, kGoods);
    if (!c)
        return c.status();
    if (auto* code = qobject_cast<framework::FGetKey*>(m_fields.value(QStringLiteral("goodno"))))
        code->text1()->bind(kGoods, QStringLiteral("goodno"));
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.key() == u"goodno")
            continue;
        // The bind call depends on the control's class, so the type is found by trying the casts
        // in turn. A new kind of control in build() needs its branch here too, or it stays unbound
        // without any message.
        if (auto* key = qobject_cast<framework::GetKey*>(it.value()))
            key->text1()->bind(kGoods, it.key());
        else if (auto* lookup = qobject_cast<framework::FGetKey*>(it.value()))
            lookup->text1()->bind(kGoods, it.key());
        else if (auto* box = qobject_cast<framework::ChkBox*>(it.value()))
            box->bind(kGoods, it.key());
        else if (auto* text = qobject_cast<framework::TextGet*>(it.value()))
            text->bind(kGoods, it.key());
        else if (auto* image = qobject_cast<framework::GetImage*>(it.value()))
            image->bind(kGoods, it.key());
    }
    session().select(kGoods);
    return store::Status::ok();
}

void GoodsForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    enableOpeners();
    refreshForm();
}

void GoodsForm::showSupplierName()
{
    if (!m_supname || !goods())
        return;
    const QString supno = goods()->value(QStringLiteral("supno")).toString().trimmed();
    // An empty number skips the query. The aggregate min() returns one row even when no supplier
    // matches; its NULL then becomes an empty text, and a failed query clears the name as well.
    auto name = supno.isEmpty() ? store::Result<QVariant>(QVariant(QString()))
                                : env().store.scalar(QStringLiteral("SELECT min(supname) FROM st.sup WHERE supno = :s"),
                                                     {{QStringLiteral("s"), supno}});
    m_supname->setText(name ? name->toString() : QString());
}

// Refreshes the name first and then takes an empty name as the sign that the supplier is not on
// file. An empty supplier number is allowed and gives no message.
void GoodsForm::supplierLeft()
{
    showSupplierName();
    const QString supno = goods() ? goods()->value(QStringLiteral("supno")).toString().trimmed() : QString();
    if (!supno.isEmpty() && m_supname->text().isEmpty())
        core::msgbox(g(), QStringLiteral("S 廠商資料未建檔"));
}

// Moves the screen to the row with this code and refreshes it. An empty or unknown code goes to
// the first row. Codes may come padded with blanks from the query window, so both sides are
// compared trimmed.
void GoodsForm::locate(const QString& code)
{
    store::Cursor* c = goods();
    if (!c)
        return;
    const QString key = code.trimmed();
    bool found = false;
    if (!key.isEmpty()) {
        // The cursor's own order may be by name: look the code up by its row.
        auto at = c->seek(QStringLiteral("goodn"), key);
        // The seek must succeed, report a hit and stand on exactly this code. With key "A1", a row
        // holding "A10" is not accepted, and the first row is shown instead.
        found = at && *at && c->value(QStringLiteral("goodno")).toString().trimmed() == key;
    }
    if (!found)
        showRereadFailure(*this, c->first());
    refreshForm();
}

// Replaces the goods cursor by one in name order; later calls do nothing. The flag is set only
// after the new view is open, so a failed attempt can be repeated. The row position goes with the
// old cursor, and queryClick locates again when its window closes.
store::Status GoodsForm::switchToNameOrder()
{
    if (m_nameOrder)
        return store::Status::ok();
    session().close(kGoods);
    auto c = session().openViewDef(goodsEditingView(env().store, true), store::Buffering::Row, false, kGoods);
    if (!c)
        return c.status();
    m_nameOrder = true;
    session().select(kGoods);
    return store::Status::ok();
}

// Passes itself along so that the query window can switch this form's cursor to name order.
// Without a registry the answer is empty, which locate turns into the first row.
void GoodsForm::queryClick()
{
    const QVariant found = env().registry ? env().registry->openModal(env(), QStringLiteral("goodsfmt"),
                                                                      {QVariant::fromValue(static_cast<QObject*>(this))})
                                          : QVariant();
    locate(found.toString());
}

void GoodsForm::browseClick()
{
    // Closed without a choice, the list leaves the key blank: the first row.
    locate(framework::openBrowseList(*this, QStringLiteral("lookgoodbrs"),
                                     framework::BrowseList::sortable(goodsBrowseSet(env().store, m_visibility.costs))));
}

void GoodsForm::copyClick()
{
    if (!editing())
        return;
    store::Cursor* c = goods();
    // The new record needs its own code before another item's data is copied into it.
    if (c->value(QStringLiteral("goodno")).toString().trimmed().isEmpty()) {
        core::msgbox(g(), QStringLiteral("S請先輸入貨品代號"));
        return;
    }
    const QString from = env().registry ? env().registry->openModal(env(), QStringLiteral("goodref")).toString() : QString();
    if (from.trimmed().isEmpty())
        return;
    showFailure(copyGoods(env().store, from, *c));
    refreshForm();
}

// Fills one pair of unit and factor from the conversion table: `larger` means punit1 with pquan1,
// otherwise punit2 with pquan2. The goods item's base unit must be entered first, as it selects
// the conversions offered.
void GoodsForm::unitClick(bool larger)
{
    if (!editing())
        return;
    store::Cursor* c = goods();
    const QString unit = c->value(QStringLiteral("unit")).toString();
    if (unit.trimmed().isEmpty()) {
        core::msgbox(g(), QStringLiteral("S 未輸入計量單位"));
        return;
    }
    // Counting first allows a message that names the unit when it has no conversions, instead of
    // opening an empty list.
    auto n = env().store.scalar(QStringLiteral("SELECT count(*) FROM st.unitchg WHERE unit = :u"), {{QStringLiteral("u"), unit.trimmed()}});
    if (!showFailure(n.status()))
        return;
    if (n->toInt() == 0) {
        core::msgbox(g(), noConversionMessage(unit));
        return;
    }
    if (!env().registry || !env().registry->contains(QStringLiteral("lookunitchg")))
        return;
    const QString answer = env().registry->openModal(env(), QStringLiteral("lookunitchg"), {unit.trimmed()}).toString();
    // There are three outcomes: a failure with a message to show, success without a value, which
    // leaves the row as it is, and success with a unit and factor.
    auto factor = unitFactorFrom(answer, g().english());
    if (!factor) {
        core::msgbox(g(), factor.message());
        return;
    }
    if (!factor->has_value())
        return;
    const QString unitField = larger ? QStringLiteral("punit1") : QStringLiteral("punit2");
    const QString factorField = larger ? QStringLiteral("pquan1") : QStringLiteral("pquan2");
    // Unit and factor go in with one call because they belong together: a factor beside the wrong
    // unit would give wrong quantities.
    showFailure(c->setValues({{unitField, (*factor)->unit}, {factorField, QVariant::fromValue((*factor)->factor)}}));
    refreshForm();
}

void GoodsForm::stockClick()
{
    store::Cursor* c = goods();
    // With no cursor or no current row the code stays empty and ends in the same message as an
    // item without warehouse stock. Unlike the copy and unit buttons, this one works in every
    // mode, as it only reads.
    const QString code = c && c->hasCurrent() ? c->value(QStringLiteral("goodno")).toString().trimmed() : QString();
    auto n = env().store.scalar(QStringLiteral("SELECT count(*) FROM st.dgoods WHERE goodno = :g"), {{QStringLiteral("g"), code}});
    if (!showFailure(n.status()))
        return;
    if (code.isEmpty() || n->toInt() == 0) {
        core::msgbox(g(), QStringLiteral("S 無分倉庫存"));
        return;
    }
    if (env().registry)
        env().registry->openModal(env(), QStringLiteral("looksqty"), {code});
}

// ---- goodsfmt ---------------------------------------------------------------

GoodsFmt::GoodsFmt(framework::FormEnv& env, GoodsForm* caller) : StdForms(env), m_caller(caller)
{
    setWindowTitle(QStringLiteral("貨品查詢視窗"));
    // Customizing the window hints and asking only for the title leaves out the close button, so
    // the user leaves by one of the two buttons below.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // The order must match GoodsCriterion, because confirm() turns the index of the filled field
    // straight into that enum. The number is the greatest length that can be typed.
    const std::pair<const char*, int> fields[] = {{"貨品代號", 20}, {"貨品名稱", 40}, {"規        格", 40},
                                                 {"主供應商", 10}, {"原廠貨號", 25}, {"條碼編號", 25}};
    for (const auto& [caption, width] : fields) {
        auto* edit = new QLineEdit(this);
        // The list size before the append serves as grid row and, plus one, as name: the first
        // field is "criterion1" in row 0.
        edit->setObjectName(QStringLiteral("criterion%1").arg(m_criteria.size() + 1));
        edit->setMaxLength(width);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), int(m_criteria.size()), 0);
        grid->addWidget(edit, int(m_criteria.size()), 1);
        m_criteria.append(edit);
        // One criterion at a time: a filled field disables the others.
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
            // Clearing the filled field, or leaving only blanks in it, enables the others again.
            for (QLineEdit* other : m_criteria)
                if (other != edit)
                    other->setEnabled(text.trimmed().isEmpty());
        });
    }
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &GoodsFmt::cancel);
}

void GoodsFmt::afterStart(const QVariantList& args)
{
    // A caller given to the constructor wins; otherwise the first argument is used. If that is no
    // GoodsForm the cast gives null, and confirm() then searches without switching any order.
    if (!m_caller && !args.isEmpty())
        m_caller = qobject_cast<GoodsForm*>(args.first().value<QObject*>());
    setMode(framework::ScreenMode::Editing);
    pkeyvalue = QString();
}

// Turns the one filled criterion into a goods code in pkeyvalue. True means the window was
// released, possibly with a blank key; false means it stays open so that the entry can be
// corrected or tried again.
bool GoodsFmt::confirm()
{
    int chosen = -1;
    for (int i = 0; i < m_criteria.size() && chosen < 0; ++i)
        if (!m_criteria[i]->text().trimmed().isEmpty())
            chosen = i;
    // No criterion is a valid answer: the key stays blank and the window closes without a message.
    if (chosen < 0) {
        pkeyvalue = QString();
        release();
        return true;
    }
    const auto criterion = GoodsCriterion(chosen);
    const QString text = m_criteria[chosen]->text();
    // Both codes are checked against their table first, but only a goods code is an answer in
    // itself. A supplier number on file goes on to the search below for that supplier's goods.
    if (criterion == GoodsCriterion::Code || criterion == GoodsCriterion::Supplier) {
        // A code field takes only codes on file.
        const bool goodsCode = criterion == GoodsCriterion::Code;
        auto n = env().store.scalar(goodsCode ? QStringLiteral("SELECT count(*) FROM st.goods WHERE goodno = :c")
                                              : QStringLiteral("SELECT count(*) FROM st.sup WHERE supno = :c"),
                                    {{QStringLiteral("c"), text.trimmed()}});
        if (!showFailure(n.status()))
            return false;
        if (n->toInt() == 0) {
            core::msgbox(g(), store::uiText(g().english(), "S此資料不在檔內", "SThis data is not on file"));
            return false;
        }
        if (goodsCode) {
            // The key is padded to 20 characters, the length the code field allows: "A1" is
            // followed by 18 blanks.
            pkeyvalue = text.trimmed().leftJustified(20, u' ');
            release();
            return true;
        }
    }
    // A search by name puts the caller's cursor in name order, even if nothing is found
    // afterwards. A failure is shown by the caller, and the search still goes on.
    if (criterion == GoodsCriterion::Name && m_caller)
        m_caller->showFailure(m_caller->switchToNameOrder());
    auto matches = goodsMatches(env().store, criterion, text);
    if (!showFailure(matches.status()))
        return false;
    // No match gives a blank key, one match is taken without asking, and several open a list to
    // choose from. In each case the window closes afterwards.
    if (matches->isEmpty()) {
        core::msgbox(g(), store::uiText(g().english(), "W查無此資料", "WNo such data"));
        pkeyvalue = QString();
    } else if (matches->size() == 1) {
        pkeyvalue = matches->first().goodno.leftJustified(20, u' ');
    } else {
        // The set is handed over by address and must outlive the list. The list is a temporary
        // that lasts until the end of the next statement, so it exists for the whole of
        // runMatchList.
        const framework::MatchSet set{goodsMatchView(env().store, criterion), {{QStringLiteral("t"), text.trimmed()}}};
        pkeyvalue = framework::runMatchList(env(), *lookGood(env(), &set));
    }
    release();
    return true;
}

// Builds the pick list for goods with its fixed title and columns; the caller supplies the rows
// through `set` and decides when to run it.
std::unique_ptr<framework::MatchList> lookGood(framework::FormEnv& env, const framework::MatchSet* set)
{
    return std::make_unique<framework::MatchList>(env, QStringLiteral("貨品資料瀏覽視窗"), set,
                                                  QList<framework::PickerColumn>{{QStringLiteral("goodno"), QStringLiteral("貨品代號")},
                                                   {QStringLiteral("goodname"), QStringLiteral("貨品名稱")},
                                                   {QStringLiteral("gsize"), QStringLiteral("規     格")},
                                                   {QStringLiteral("supno"), QStringLiteral("主供應商")},
                                                   {QStringLiteral("sgoodno"), QStringLiteral("原廠貨號")},
                                                   {QStringLiteral("gbarcode"), QStringLiteral("條碼編號")}},
                                                  QString(10, u' '));
}

// Leaves the same blank key as confirming without a criterion.
void GoodsFmt::cancel()
{
    pkeyvalue = QString();
    release();
}

} // namespace vn::masters
