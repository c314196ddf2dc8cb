/*
 * Prints a stored requisition, purchase or return through one shared path, steered by a table with
 * one row per kind. purchasePrint reads the stored lines, then the header and supplier, and
 * returns rows, variables and a layout name together; it shows nothing itself. The window only
 * holds the document number, and its print bar calls print, which prepares the report anew each
 * time and hands it to the report engine. Since the data comes from the store, changes not yet
 * saved do not appear on paper.
 */
#include "trade/purchaseprint.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "core/words.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/xreport.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"
#include "trade/tradeprint.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vn::trade {

using store::Result;
using store::Status;

namespace {

// What differs between the kinds: window name, captions, tables, number field and layouts. Texts
// are UTF-8 literals, so captions go through fromUtf8.
struct Kind {
    const char* window;
    const char* caption;
    const char* numberCaption;
    const char* headerTable;
    const char* lineTable;
    const char* numberField;
    int setting;                  // settings string 2 position of the layout, 0: one layout
    const char* layouts[3];       // "0", "1", any other value
};

// The rows must stand in the order of the PurchasePrint values, because kindOf uses the value as
// the index.
const Kind kKinds[] = {
    {"pprepo", "請購單列印", "請購單號", "st.prepo", "st.poitem", "prepono", 0, {"rpprepo", "rpprepo", "rpprepo"}},
    {"pinput", "進貨單列印", "進貨單號", "st.inp", "st.ipitem", "tradeno", reporting::m2_164_purchfmt, {"rpinpfmt2", "rpinpfmta5", "rpinpfmt300"}},
    {"pinpback", "進退單列印", "進退單號", "st.inpback", "st.ibitem", "tradeno", reporting::m2_165_pretfmt, {"rpibpfmt", "rpibpfmta5", "rpibpfmt300"}},
};

const Kind& kindOf(PurchasePrint k) { return kKinds[int(k)]; }

} // namespace

Result<reporting::PreparedReport> purchasePrint(store::Store& st, const core::Globals& g, PurchasePrint kind, const QString& number)
{
    const Kind& k = kindOf(kind);
    // The same shortened number serves lines and header, so both come from one document.
    const QString no = number.left(10).trimmed();
    auto lines = storedLinesTable(st, QLatin1String(k.lineTable), QLatin1String(k.numberField), no);
    if (!lines)
        return lines.status();
    // Filling comes before the goods are joined, so joinGoods also covers the filler rows. With 7
    // stored lines the table is filled up to 10 rows.
    if (kind != PurchasePrint::Requisition)
        fillToPage(*lines, 10);
    auto joined = joinGoods(st, *lines);
    if (!joined)
        return joined.status();
    reporting::PreparedReport r;
    r.rows = std::move(*joined);
    QStringList fields;
    if (kind == PurchasePrint::Requisition)
        fields = {"prepono", "datadate", "curtype", "supno", "salesno", "payment", "amount", "tax", "tamount", "rem"};
    else
        fields = {"tradeno", "supno", "tradedate", "curtype", "recpno", "addresss", "stno", "amount", "tax", "monthsec", "sendtype", "remark"};
    if (kind == PurchasePrint::Purchase)
        fields << "payment";
    if (kind == PurchasePrint::Return)
        fields << "otradeno" << "pono";
    QVariantMap v;
    // The columns are selected in the order of `fields`, and the loop below reads them by
    // position; a field must therefore be added to the list before this query is built.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :n ORDER BY _rid LIMIT 1").arg(fields.join(u','), QLatin1String(k.headerTable),
                                                                                               QLatin1String(k.numberField)),
                     {{QStringLiteral("n"), no}});
    if (!q)
        return q.status();
    const store::TableDef* table = st.catalog().table(QLatin1String(k.headerTable));
    const bool found = q->next();
    for (int i = 0; i < fields.size(); ++i) {
        // A field the catalog does not know yields no variable. Without a stored header, each
        // known field still gets its empty value, so the layout finds the variable defined.
        const store::FieldDef* f = table ? table->field(fields[i]) : nullptr;
        if (!f)
            continue;
        v.insert(reportVariableName(*f), found ? st.dialect().fromSql(*f, q->value(i)) : f->emptyValue());
    }
    // The position of supno is looked up because it differs: index 3 for a requisition, 1 for the
    // others. Without a header the lookup runs with an empty code.
    auto supplier = recordVariables(st, QStringLiteral("st.sup"), QStringLiteral("supno"), found ? q->value(fields.indexOf("supno")).toString().trimmed() : QString(),
                                    {{QStringLiteral("supname"), QStringLiteral("cSupname")},
                                     {QStringLiteral("tel1"), QStringLiteral("cTel")},
                                     {QStringLiteral("fax1"), QStringLiteral("cFax")}});
    if (!supplier)
        return supplier.status();
    for (auto it = supplier->cbegin(); it != supplier->cend(); ++it)
        v.insert(it.key(), it.value().toString().trimmed());
    if (kind == PurchasePrint::Requisition) {
        // A requisition's salesman name is set to ten blanks and not looked up from salesno.
        v.insert(QStringLiteral("cSalesname"), QString(10, u' '));
    } else {
        // capprice gets amount plus tax, so 1000 with a tax of 50 is passed as 1050. Both
        // variables come from the header loop above, which has to run first.
        v.insert(QStringLiteral("cCapprice"), core::capprice(decimalOf(v.value(QStringLiteral("nAmount"))) + decimalOf(v.value(QStringLiteral("nTax")))));
        if (kind == PurchasePrint::Purchase) {
            v.insert(QStringLiteral("cIIsod"), QString());
            v.insert(QStringLiteral("cIIsos"), QString());
        }
    }
    for (auto [name, pos] : {std::pair{"cQtydec", m250_qtydec}, {"cPridec", m251_pricedec}, {"cAmodec", m252_amountdec}})
        v.insert(QLatin1String(name), g.getmark(pos, 1));
    r.variables = v;
    // A setting position of 0 means the kind has a single layout, and no setting is read.
    const QString choice = k.setting ? g.get2mark(k.setting, 1) : QStringLiteral("0");
    // "0" and "1" pick the first two layouts; anything else, a blank included, picks the third.
    // For a purchase, "2" gives rpinpfmt300.
    r.layout = QLatin1String(k.layouts[choice == u"0" ? 0 : choice == u"1" ? 1 : 2]);
    r.selected = true;
    return r;
}

PurchasePrintForm::PurchasePrintForm(framework::FormEnv& env, PurchasePrint kind)
    : StdForms(env, QLatin1String(kindOf(kind).window)), m_kind(kind), m_bar(new framework::PrtSeter(*this, this)), m_number(new QLineEdit(this))
{
    const Kind& k = kindOf(kind);
    setWindowTitle(QString::fromUtf8(k.caption));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_number->setObjectName(QStringLiteral("text1"));
    // The number is set by afterStart alone; the user can see it but not print another document
    // from here.
    m_number->setReadOnly(true);
    form->addRow(QString::fromUtf8(k.numberCaption), m_number);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    // The status is dropped because the bar has no use for it; print itself shows why a report
    // could not be prepared.
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        [[maybe_unused]] const Status printed = print(mode, from, to, prg);
    };
}

void PurchasePrintForm::afterStart(const QVariantList& args)
{
    // Opened from the form's menu function, the number follows the pad and bar.
    const QVariant number = args.size() >= 3 ? args.value(2) : args.value(0);
    // Called with three or more arguments, the number is the third; otherwise it is the first, and
    // without arguments the field stays empty.
    m_number->setText(number.toString().left(10));
    setMode(framework::ScreenMode::Editing);
}

Status PurchasePrintForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto report = purchasePrint(env().store, g(), m_kind, m_number->text());
    if (!report) {
        core::msgbox(g(), report.message());
        return report.status();
    }
    // The report engine gets pointers into the local report, which are valid only until this call
    // returns.
    return reporting::printPrepared(env().reports, g().english(), {&report->rows, {}, report->variables, {}}, mode,
                                    report->layout, frompage, topage, exportprg);
}

void registerPurchasePrints(framework::ScreenRegistry& registry)
{
    // The rights of the form that prints: its print and adjust rights apply.
    for (auto [kind, pad, bar] : {std::tuple{PurchasePrint::Requisition, 2, 1}, {PurchasePrint::Purchase, 2, 2}, {PurchasePrint::Return, 2, 3}}) {
        // A plain copy, since C++17 does not let a lambda capture a structured binding.
        const PurchasePrint k = kind;
        registry.add(QLatin1String(kindOf(k).window), [k](framework::FormEnv& env) { return std::make_unique<PurchasePrintForm>(env, k); },
                     framework::MenuPosition{pad, bar});
    }
}

} // namespace vn::trade
