#include "trade/tradeform.h"

#include "trade/einvoice.h"
#include "trade/salesbrowse.h"

#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/entryfields.h"
#include "framework/fpointer.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/texts.h"
#include "trade/documentquery.h"
#include "trade/remarkdialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::trade {

using store::Status;
using store::uiText;

namespace {

// One header field of a variant: caption, field, and the picker of a code field.
struct HeaderField {
    const char* caption;
    const char* field;
    const char* picker;   // nullptr for a plain entry field
    const char* table;    // the picker's table and key
    const char* key;
};

const HeaderField kSaleHeader[] = {
    {"銷貨單號", "tradeno", "seekoutp", "outp", "tradeno"},
    {"銷貨日期", "tradedate", nullptr, nullptr, nullptr},
    {"發票號碼", "recpno", nullptr, nullptr, nullptr},
    {"客戶代號", "ctmno", "seekctm", "ctm", "ctmno"},
    {"送貨地址", "addresss", nullptr, nullptr, nullptr},
    {"備註", "remark", nullptr, nullptr, nullptr},
    {"業務人員", "salesno", nullptr, nullptr, nullptr},
    {"出貨庫別", "stno", nullptr, nullptr, nullptr},
    {"送貨方式", "sendtype", nullptr, nullptr, nullptr},
    {"帳款月份", "monthsec", nullptr, nullptr, nullptr},
    {"付款方式", "payment", nullptr, nullptr, nullptr},
    {"送貨人員", "sender", nullptr, nullptr, nullptr},
    {"部門代號", "deptno", "seekdept", "dept", "deptno"},
    {"專案代號", "caseno", "seekcase", "case", "caseno"},
    {"介紹人", "ctmno2", "seekctm", "ctm", "ctmno"},
    {"金額小計", "amount", nullptr, nullptr, nullptr},
    {"加值稅", "tax", nullptr, nullptr, nullptr},
    {"銷貨總計", "tamount", nullptr, nullptr, nullptr},
    {"成本總計", "costamt", nullptr, nullptr, nullptr},
};

const HeaderField kQuotHeader[] = {
    {"報價單號", "quotno", "seekquot", "quot", "quotno"},
    {"報價日期", "datadate", nullptr, nullptr, nullptr},
    {"客戶代號", "ctmno", "seekctm", "ctm", "ctmno"},
    {"業務人員", "salesno", nullptr, nullptr, nullptr},
    {"有效日期", "vaidity", nullptr, nullptr, nullptr},
    {"付款方式", "payment", nullptr, nullptr, nullptr},
    {"金額小計", "amount", nullptr, nullptr, nullptr},
    {"加值稅", "tax", nullptr, nullptr, nullptr},
    {"報價總計", "tamount", nullptr, nullptr, nullptr},
    {"成本總計", "totcost", nullptr, nullptr, nullptr},
    {"利潤", "totprofit", nullptr, nullptr, nullptr},
    {"利潤率", "prate", nullptr, nullptr, nullptr},
};

struct Column {
    const char* field;
    const char* caption;
    bool cost;     // shown only with costs
};

// Columns that show a look-up or a computed value name no line field; the
// grid leaves them to the screen's display.
const Column kSaleColumns[] = {
    {"line_no", "項次", false},     {"salcno", "訂單單號", false}, {"goodno", "貨品代號", false}, {"goodname", "貨品名稱", false},
    {"unit", "單位", false},        {"tradeqty", "銷貨數量", false}, {"saleprice", "單價", false}, {"lineamount", "總價", false},
    {"cost", "單位成本", true},     {"linecost", "成本總計", true},
};
const Column kConversionColumns[] = {
    {"line_no", "項次", false},   {"salcno", "訂單單號", false},   {"goodno", "貨品代號", false}, {"goodname", "貨品名稱", false},
    {"unit", "單位", false},      {"pqty1", "銷貨數量", false},    {"punit1", "銷貨單位", false}, {"saleprice2", "單     價", false},
    {"lineamount", "總     價", false}, {"cost", "單位成本", true},
};
const Column kQuotColumns[] = {
    {"line_no", "項次", false},   {"goodno", "貨品代號", false}, {"goodname", "貨品名稱", false}, {"unit", "單位", false},
    {"tradeqty", "數量", false},  {"saleprice", "單價", false},  {"lineamount", "總價", false},   {"cost", "單位成本", true},
    {"profit", "利潤", true},
};

template <size_t N>
QList<Column> columnsOf(const Column (&cols)[N])
{
    return QList<Column>(std::begin(cols), std::end(cols));
}

QList<Column> variantColumns(const TradeVariant& v)
{
    if (v.profit)
        return columnsOf(kQuotColumns);
    return v.conversionUnits ? columnsOf(kConversionColumns) : columnsOf(kSaleColumns);
}

} // namespace

QStringList tradeGridFields(const TradeVariant& variant, bool costsShown)
{
    QStringList out;
    for (const Column& c : variantColumns(variant))
        if (costsShown || !c.cost)
            out << QLatin1String(c.field);
    return out;
}

TradeForm::TradeForm(framework::FormEnv& env, const TradeVariant& variant)
    : StdForms(env, variant.form), m_variant(variant), m_doc(std::make_unique<TradeDocument>(env.g, session(), variant))
{
    setWindowTitle(m_doc->caption());
    pxytype = 2;
    auto* layout = new QVBoxLayout(this);
    m_cmdmenu = new framework::CmdMenu(*this, this);
    m_cmdmenu->ptablename = QLatin1String(variant.headerView);
    m_cmdmenu->pitemtables = {QLatin1String(variant.lineView)};
    m_cmdmenu->pmainfield = QLatin1String(variant.numberField);
    m_cmdmenu->potom = true;
    m_cmdmenu->pviewdbf = true;
    m_cmdmenu->pdelask = false;
    m_cmdmenu->document = &m_doc->set();
    m_cmdmenu->saveDocument = [this]() { return m_doc->save(); };
    m_cmdmenu->afterNew = [this]() { show(m_doc->newDefaults()); };
    m_cmdmenu->beforeEdit = [this]() { return show(m_doc->mayEdit()); };
    m_cmdmenu->beforeDelete = [this]() {
        if (!show(m_doc->mayDelete()))
            return false;
        return core::msgbox(g(), uiText(g().english(), "Y確定刪除本筆資料", "YDelete this record?")) == 6;
    };
    m_cmdmenu->seekprg = [this]() { query(); };
    m_cmdmenu->printprg = [this]() {
        const QString window = m_variant.profit ? QStringLiteral("pquot")
            : m_variant.conversionUnits         ? QStringLiteral("poutput1")
                                                : QStringLiteral("poutput");
        framework::FormEnv& e = this->env();
        if (e.registry && e.registry->contains(window))
            e.registry->openModal(e, window, {m_doc->header().value(QLatin1String(m_variant.numberField))});
    };
    layout->addWidget(m_cmdmenu);
    m_pointer = new framework::FPointer(*this, this);
    m_pointer->ptablename = QLatin1String(variant.headerView);
    m_pointer->pitemtables = {QLatin1String(variant.lineView)};
    if (!variant.profit)
        m_pointer->browseHandler = [this]() {
            cTradeno = framework::openBrowseList(*this, QStringLiteral("lookoutpbrs"), framework::BrowseList::sortable(salesBrowseSet()));
            if (cTradeno.trimmed().isEmpty())
                return;
            // A document deleted meanwhile leaves the form on the first one.
            show(m_doc->set().goTo(cTradeno.trimmed()));
            refreshForm();
        };
    layout->addWidget(m_pointer);
    buildHeader();
    buildGrid();
    buildButtons();
}

TradeForm::~TradeForm() = default;

bool TradeForm::show(const Status& s) const
{
    if (!s && !s.message().isEmpty())
        core::msgbox(g(), s.message());
    return bool(s);
}

Status TradeForm::openData() { return m_doc->open(); }

void TradeForm::load()
{
    cCtmtemp.clear();
    enableByRegistry();
}

void TradeForm::buildHeader()
{
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("header"));
    auto* grid = new QGridLayout(box);
    const HeaderField* begin = m_variant.profit ? std::begin(kQuotHeader) : std::begin(kSaleHeader);
    const HeaderField* end = m_variant.profit ? std::end(kQuotHeader) : std::end(kSaleHeader);
    int at = 0;
    const QString alias = QLatin1String(m_variant.headerView);
    for (const HeaderField* f = begin; f != end; ++f, ++at) {
        const QString field = QLatin1String(f->field);
        QWidget* w = nullptr;
        if (f->picker) {
            auto* key = new framework::FGetKey(field, box, QString::fromUtf8(f->caption));
            key->rule().pshowform = QLatin1String(f->picker);
            key->rule().pshowselect = QLatin1String(f->table);
            key->rule().pshowkey = QLatin1String(f->key);
            key->rule().pmainkey = field == QLatin1String(m_variant.numberField);
            key->text1()->bind(alias, field);
            if (field == u"ctmno")
                connect(key->text1(), &framework::LookupEdit::validated, this, [this](const QString&) { customerLeft(false); });
            w = key;
        } else {
            auto* entry = new framework::GetKey(field, box, QString::fromUtf8(f->caption));
            entry->text1()->bind(alias, field);
            w = entry;
        }
        grid->addWidget(w, at / 3, at % 3);
    }
    // Costs stay hidden without the cost right.
    if (!m_doc->costsShown())
        if (QWidget* cost = box->findChild<QWidget*>(QLatin1String(m_variant.costTotalField)))
            cost->hide();
    if (QWidget* stock = box->findChild<QWidget*>(QStringLiteral("stno")); stock && g().getNmark(QStringLiteral("5"), m5_155_warehouse, 1) == u"0")
        stock->hide();
    layout()->addWidget(box);
}

void TradeForm::buildGrid()
{
    m_grid = new framework::XBrowse(*this, this);
    m_grid->pbrowselect = QLatin1String(m_variant.lineView);
    m_gridFields = tradeGridFields(m_variant, m_doc->costsShown());
    QList<framework::GridColumn> columns;
    for (const Column& c : variantColumns(m_variant))
        if (m_gridFields.contains(QLatin1String(c.field)))
            columns.append({QLatin1String(c.field), QString::fromUtf8(c.caption)});
    m_grid->setColumns(columns);
    connect(m_grid, &framework::XBrowse::afterRowColChange, this, [this](int column) {
        cellLeft(m_lastRow, m_lastColumn);
        m_lastColumn = column;
        m_lastRow = m_grid->pnowrecno;
        // Entering the quantity cell reads the goods again.
        const QString entered = m_gridFields.value(column - 1);
        if ((entered == u"tradeqty" || entered == u"pqty1") && (pcondflag == 1 || pcondflag == 3) && m_lastRow > 0)
            show(m_doc->quantityEntered(m_lastRow));
    });
    layout()->addWidget(m_grid);
}

void TradeForm::cellLeft(int row, int column)
{
    if (row <= 0 || column <= 0 || (pcondflag != 1 && pcondflag != 3))
        return;
    const QString field = m_gridFields.value(column - 1);
    if (field == u"goodno") {
        show(m_doc->goodsLeft(row, false, [this](const QString& typed) {
            bool started = false;
            const QVariant v = env().registry ? env().registry->openModal(env(), QStringLiteral("newgoods"), {typed}, &started) : QVariant();
            return started ? v.toString() : QString();
        }));
    } else if (field == u"punit1") {
        show(m_doc->salesUnitLeft(row));
    } else if (field == u"tradeqty" || field == u"pqty1") {
        if (const QString w = m_doc->quantityLeft(row, pcondflag == 1); !w.isEmpty())
            core::msgbox(g(), w);
    } else if (field == u"saleprice" || field == u"saleprice2") {
        if (const QString w = m_doc->priceLeft(row); !w.isEmpty())
            core::msgbox(g(), w);
    } else if (field == u"cost") {
        show(m_doc->recomputeAmounts());
    }
    refreshForm();
}

QPushButton* TradeForm::addButton(const QString& name, const QString& caption, const QString& opens, const std::function<void()>& click)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, click);
    m_buttons.insert(name, b);
    if (!opens.isEmpty())
        m_opens.insert(name, opens);
    layout()->addWidget(b);
    return b;
}

void TradeForm::buildButtons()
{
    const bool en = g().english();
    addButton(QStringLiteral("ctmquery"), QStringLiteral("....."), QStringLiteral("outpcsfmt"), [this]() { customerQuery(); });
    if (!m_variant.conversionUnits)
        addButton(QStringLiteral("discbtn"), QStringLiteral("％"), QStringLiteral("getdiscrate"), [this]() { discountLines(); });
    auto* taxIncluded = addButton(QStringLiteral("taxinbtn"), QStringLiteral("..."), {}, [this]() {
        show(m_doc->taxIncludedToNet([this](const Decimal& d) {
            return core::msgbox(g(), uiText(g().english(), "Y自動調整稅金後,仍有", "YAfter adjusting the tax there is still a difference of ")
                                         + d.toString(m_doc->decimals().amount).rightJustified(14, u' ')
                                         + uiText(g().english(), "元差額,手動自行調整", "; adjust it by hand"))
                != 6;
        }));
        refreshForm();
    });
    taxIncluded->setToolTip(uiText(en, "將單價含稅轉未稅", "Turn tax-included prices into net prices"));
    taxIncluded->setVisible(g().get2mark(m2_121_typedtax, 1) == u"1");
    addButton(QStringLiteral("batchbtn"), uiText(en, "整批代入", "Batch"), m_variant.profit ? QStringLiteral("qtgoodadd") : QStringLiteral("opgoodadd"),
              [this]() {
                  cCtmtemp = m_doc->header().value(QStringLiteral("ctmno")).toString().trimmed();
                  if (env().registry)
                      env().registry->openModal(env(), m_opens.value(QStringLiteral("batchbtn")), {cCtmtemp});
              })
        ->setToolTip(uiText(en, "整批代入資料做代入", "Bring in goods in a batch"));
    if (!m_variant.profit && !m_variant.conversionUnits)
        addButton(QStringLiteral("labelbtn"), uiText(en, "標籤", "Labels"), QStringLiteral("plabelg2"), [this]() {
            if (env().registry)
                env().registry->openModal(env(), QStringLiteral("plabelg2"),
                                          {7, 1, QStringLiteral("OUT"), m_doc->header().value(QStringLiteral("tradeno"))});
        });
    if (!m_variant.profit)
        addButton(QStringLiteral("copybtn"), uiText(en, "代報價", "Copy"), {}, [this]() { copyIn(); })
            ->setToolTip(uiText(en, "代入報價資料或按快速鍵Alt+Q", "Copy a quotation in (Alt+Q)"));
    if (!m_variant.profit)
        addButton(QStringLiteral("invbtn"), QStringLiteral("發票列印"), {}, [this]() { handOffInvoice(); })
            ->setVisible(g().getNmark(QStringLiteral("5"), m5_212_marks, 1) != u"0");
    addButton(QStringLiteral("addrbtn"), QStringLiteral("..."), QStringLiteral("getaddr"), [this]() {
        if (!env().registry || (pcondflag != 1 && pcondflag != 3))
            return;
        const QString more = env().registry->openModal(env(), QStringLiteral("getaddr")).toString();
        if (more.isEmpty())
            return;
        store::Cursor& h = m_doc->header();
        show(h.setValue(QStringLiteral("addresss"), QString(h.value(QStringLiteral("addresss")).toString().trimmed() + more)));
        refreshForm();
    });
}

void TradeForm::handOffInvoice()
{
    // Browse mode only; the hand-off changes the document, so it needs the edit right.
    if (pcondflag != 2)
        return;
    if (!hasRight(4)) {
        core::msgbox(g(), uiText(g().english(), "W無此權限", "WYou have no right to do this"));
        return;
    }
    const QString number = m_doc->header().value(QLatin1String(m_variant.numberField)).toString();
    auto done = handOffEInvoice(env().store, g(), {number, [this](const QString& q) { return core::msgbox(g(), q) == 6; }});
    if (!show(done.status()) || done->isEmpty())
        return;
    writeLog(number, QStringLiteral("發票列印"));
    show(m_doc->set().goTo(number.trimmed()));
    refreshForm();
    core::msgbox(g(), *done);
}

void TradeForm::enableByRegistry()
{
    for (auto it = m_opens.begin(); it != m_opens.end(); ++it)
        if (QPushButton* b = m_buttons.value(it.key()))
            b->setEnabled(env().registry && env().registry->contains(it.value()));
}

QPushButton* TradeForm::button(const QString& name) const { return m_buttons.value(name); }

QStringList TradeForm::gridFields() const { return m_gridFields; }

bool TradeForm::customerLeft(bool picked)
{
    const bool ok = show(m_doc->customerLeft(picked, [this](const QString& typed) {
        bool started = false;
        const QVariant v = env().registry ? env().registry->openModal(env(), QStringLiteral("newctm"), {typed}, &started) : QVariant();
        return started ? v.toString() : QString();
    }));
    if (ok)
        cCtmtemp = m_doc->header().value(QStringLiteral("ctmno")).toString().trimmed();
    refreshForm();
    return ok;
}

void TradeForm::query()
{
    if (!env().registry)
        return;
    const QString window = m_variant.profit ? QStringLiteral("quosfmt") : QStringLiteral("outpsfmt");
    bool started = false;
    const QString answer = env().registry->openModal(env(), window, {}, &started).toString();
    if (!started || isNoShow(answer))
        return;
    cTradeno = answer;
    show(m_doc->set().goTo(answer.trimmed()));
    refreshForm();
}

void TradeForm::customerQuery()
{
    if ((pcondflag != 1 && pcondflag != 3) || !env().registry)
        return;
    cCtmno = QString(10, u' ');
    const QVariant v = env().registry->openModal(env(), QStringLiteral("outpcsfmt"));
    if (v.isValid() && !isNoShow(v.toString()) && !v.toString().trimmed().isEmpty())
        cCtmno = v.toString();
    if (cCtmno.trimmed().isEmpty())
        return;
    if (show(m_doc->header().setValue(QStringLiteral("ctmno"), cCtmno.trimmed())))
        customerLeft(false);
}

void TradeForm::discountLines()
{
    if ((pcondflag != 1 && pcondflag != 3) || !env().registry)
        return;
    const auto values = readValueAnswer(env().registry->openModal(env(), QStringLiteral("getdiscrate")).toString(), {{8, 2}});
    if (!values)
        return;
    show(m_doc->discountAll(values->value(0)));
    refreshForm();
}

void TradeForm::copyIn()
{
    if ((pcondflag != 1 && pcondflag != 3) || !env().registry || m_variant.profit)
        return;
    framework::ScreenRegistry& registry = *env().registry;
    if (!m_doc->header().value(QStringLiteral("ctmno")).toString().trimmed().isEmpty()) {
        auto quotations = m_doc->customerQuotations();
        if (!show(quotations.status()))
            return;
        if (quotations->isEmpty()) {
            core::msgbox(g(), uiText(g().english(), "S 報價單資料中,並無此客戶的資料", "S This customer has no quotations"));
            return;
        }
        QVariantList rows;
        for (const QVariantMap& q : *quotations)
            rows << QVariantMap{{QStringLiteral("number"), q.value(QStringLiteral("quotno"))}, {QStringLiteral("date"), q.value(QStringLiteral("datadate"))},
                                {QStringLiteral("party"), q.value(QStringLiteral("ctmno"))}, {QStringLiteral("partyName"), q.value(QStringLiteral("ctmname"))},
                                {QStringLiteral("value0"), q.value(QStringLiteral("tamount"))}, {QStringLiteral("value1"), q.value(QStringLiteral("vaidity"))}};
        const QString chosen = registry.openModal(env(), QStringLiteral("lookquot1"), QVariantList{QVariant(rows)}).toString().trimmed();
        if (!chosen.isEmpty())
            show(m_doc->copyFromQuotation(chosen, false));
    } else {
        const QVariantMap chosen = registry.openModal(env(), QStringLiteral("choiceqt")).toMap();
        const QString quot = chosen.value(QStringLiteral("quotno")).toString().trimmed();
        const QString trade = chosen.value(QStringLiteral("tradeno")).toString().trimmed();
        if (!quot.isEmpty())
            show(m_doc->copyFromQuotation(quot, true));
        else if (!trade.isEmpty())
            show(m_doc->copyFromSalesDocument(trade));
    }
    refreshForm();
}

void TradeForm::lineRemark()
{
    if (!env().registry || !m_doc->lines().hasCurrent())
        return;
    env().registry->openModal(env(), m_variant.profit ? QStringLiteral("quotrem") : QStringLiteral("outrem"),
                              remarkArguments(m_doc->lines(), pcondflag));
    refreshForm();
}

void TradeForm::priceHistory()
{
    if ((pcondflag != 1 && pcondflag != 3) || !env().registry || !m_doc->lines().hasCurrent())
        return;
    const int row = m_doc->lines().recno();
    auto history = m_doc->priceHistory(m_doc->header().value(QStringLiteral("ctmno")).toString(), m_doc->lines().value(QStringLiteral("goodno")).toString());
    if (!show(history.status()))
        return;
    QVariantList rows;
    for (const auto& h : *history)
        rows << QVariantMap{{QStringLiteral("number"), h.number}, {QStringLiteral("date"), h.date}, {QStringLiteral("value0"), QVariant::fromValue(h.price)}};
    const QVariant picked = env().registry->openModal(env(), m_variant.profit ? QStringLiteral("lookcqpri") : QStringLiteral("lookprice"),
                                                      QVariantList{QVariant(rows)});
    std::optional<Decimal> chosen;
    if (picked.isValid() && !picked.toString().isEmpty())
        chosen = decimalOf(picked);
    show(m_doc->applyHistoryPrice(row, chosen));
    refreshForm();
}

void TradeForm::priceDialog()
{
    if ((pcondflag != 1 && pcondflag != 3) || !env().registry || !m_doc->lines().hasCurrent())
        return;
    const int row = m_doc->lines().recno();
    const QString answer = env().registry->openModal(env(), m_variant.profit ? QStringLiteral("getcqpri") : QStringLiteral("getprice"),
                                                     {m_doc->lines().value(QStringLiteral("saleprice2"))})
                               .toString();
    show(m_doc->applyPriceAnswer(row, answer));
    refreshForm();
}

void TradeForm::afterStart(const QVariantList& args)
{
    enableByRegistry();
    // A customer passed in starts a new document for him, when adding is allowed.
    const QString customer = args.value(2).toString().trimmed();
    if (customer.isEmpty() || !hasRight(2))
        return;
    if (!m_cmdmenu->newClick())
        return;
    if (show(m_doc->header().setValue(QStringLiteral("ctmno"), customer)))
        customerLeft(false);
}

} // namespace vn::trade
