/*
 * Provides the query, pick list and print windows around entry models and the accounts of
 * customers and suppliers. The query window takes a typed number or, when it is blank, opens the
 * pick list with the rows of modelListArgument; both leave their answer in pkeyvalue, where a text
 * starting "NOSHO" means cancelled. The print windows read a code range, have modelPrintRows or
 * partyItemsPrintRows build a table in memory, and pass it to printOn with the name of a layout.
 * Callers open the windows by name, so registerModelWindows has to run first.
 */
#include "accounting/modelwindows.h"

#include "accounting/voucherwindows.h"
#include "core/lookups.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "masters/stockreports.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "store/decimal.h"
#include "store/store.h"
#include "store/texts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

using store::FieldDef;
using store::Result;
using store::Status;

namespace {

QString u8(const char* t) { return QString::fromUtf8(t); }

// A field of a stored table under its own name or `as`.
Result<FieldDef> storedField(store::Store& st, const char* table, const char* field, const char* as = nullptr)
{
    // A table or field missing from the catalog is reported by name, such as sg.model.mname,
    // instead of giving a column without a definition.
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    const FieldDef* f = t ? t->field(QLatin1String(field)) : nullptr;
    if (!f)
        return Status::fail(QLatin1String(table) + u'.' + QLatin1String(field));
    // Works on a copy, so the new name does not reach the catalog's own definition.
    FieldDef d = *f;
    if (as)
        d.name = QLatin1String(as);
    return d;
}

// Each entry is table, field and new name, with null keeping the stored name. The result keeps the
// order given, which must be that of the SELECT it describes; the first missing field ends the
// work with its failure.
Result<QList<FieldDef>> storedFields(store::Store& st, std::initializer_list<std::array<const char*, 3>> wanted)
{
    QList<FieldDef> out;
    for (const auto& s : wanted) {
        auto f = storedField(st, s[0], s[1], s[2]);
        if (!f)
            return f.status();
        out.append(*f);
    }
    return out;
}

// Search rule for a model number, shared by the query window and both ends of the print range.
framework::LookupSpec modelLookup()
{
    framework::LookupSpec rule;
    rule.pshowform = QStringLiteral("seekmodel");
    rule.pshowselect = QStringLiteral("sg.model");
    rule.pshowkey = QStringLiteral("modelno");
    rule.pshoworder = QStringLiteral("modeln");
    return rule;
}

// The same kind of rule for the two parties: only the names of form, table, key and order differ.
framework::LookupSpec partyLookup(PartyKind party)
{
    const bool customer = party == PartyKind::Customer;
    framework::LookupSpec rule;
    rule.pshowform = customer ? QStringLiteral("seekctm") : QStringLiteral("seeksup");
    rule.pshowselect = customer ? QStringLiteral("ctm") : QStringLiteral("sup");
    rule.pshowkey = customer ? QStringLiteral("ctmno") : QStringLiteral("supno");
    rule.pshoworder = customer ? QStringLiteral("ctmn") : QStringLiteral("supn");
    return rule;
}

// A range of lookup codes, prefilled with the first and last code on file.
void codeRange(framework::PChoiceW* range, const QString& caption, const framework::LookupSpec& rule)
{
    range->slabel1()->setText(caption);
    // Both ends search the same file; only the value they start with differs.
    for (framework::BGetKey* b : {range->xbeginno(), range->xendno()})
        b->rule = rule;
    range->xbeginno()->pdispvalue = 1;
    range->xendno()->pdispvalue = 2;
}

// Common last step of the prints: adds the form's report session and language to the rows. The
// table is passed by address, so it must stay alive for the whole call, as the callers' local
// results do.
Status printOn(framework::StdForms& form, const reporting::ReportTable& rows, const QVariantMap& variables, int mode,
               const QString& layout, int frompage, int topage, const QString& exportprg)
{
    return reporting::printPrepared(form.env().reports, form.g().english(), {&rows, {}, variables, {}}, mode, layout, frompage,
                                    topage, exportprg);
}

} // namespace

// Names of the source codes for print, kept in the code, whereas the model screen reads its names
// from sg.dbsource. A code not listed, such as 0 for no source, gives an empty text.
QString modelSourceName(int code)
{
    static const QHash<int, QString> names = {
        {1, u8("單別未稅額")}, {2, u8("單別稅金")}, {3, u8("單別總額")}, {4, u8("現金")},  {5, u8("期票")},
        {6, u8("折讓")},       {7, u8("退貨")},     {8, u8("預收")},     {9, u8("預付")},  {10, u8("運費")},
        {11, u8("盤盈")},      {12, u8("盤虧")},    {13, u8("存貨")},    {21, u8("總額(不含現金)")}};
    return names.value(code);
}

Result<reporting::ReportTable> modelPrintRows(store::Store& st, const QString& from, const QString& to)
{
    // Column definitions in the order of the SELECT below. The two source names have no stored
    // field of their own, so they borrow the definition of mname under new names. The width
    // changes that follow address them by position, 4 and 6, and must move with them if a column
    // is added before.
    auto fields = storedFields(st, {{"sg.modeli", "modelno", nullptr},
                                    {"sg.model", "mname", nullptr},
                                    {"sg.modeli", "itemno", nullptr},
                                    {"sg.modeli", "dbno1", nullptr},
                                    {"sg.model", "mname", "dbname1"},
                                    {"sg.modeli", "dbno2", nullptr},
                                    {"sg.model", "mname", "dbname2"},
                                    {"sg.modeli", "smark", nullptr},
                                    {"ga.items", "itemname", nullptr}});
    if (!fields)
        return fields.status();
    (*fields)[4].width = 14;
    (*fields)[6].width = 14;
    // The range includes both ends. A model without lines does not appear, since the query starts
    // from the lines; an account not on the chart keeps its row with a blank name. The source
    // names are selected as '' and filled in afterwards.
    auto rows = masters::selectReportTable(
        st,
        QStringLiteral("SELECT l.modelno, m.mname, l.itemno, l.dbno1, '', l.dbno2, '', l.smark, COALESCE(i.itemname, '') "
                       "FROM sg.modeli l JOIN sg.model m ON m.modelno = l.modelno "
                       "LEFT JOIN ga.items i ON i.itemno = l.itemno "
                       "WHERE l.modelno >= :f AND l.modelno <= :t ORDER BY l.modelno, l.line_no"),
        {{QStringLiteral("f"), from.trimmed()}, {QStringLiteral("t"), to.trimmed()}}, *fields);
    if (!rows)
        return rows.status();
    // Second pass for the names the query left blank. The code is read back as a decimal and
    // turned into an integer by way of its text without decimals: 13 becomes "13", then 13, and
    // its name goes into the column beside it. The first cell that cannot be set ends the print.
    for (int r = 0; r < rows->rowCount(); ++r)
        for (const auto& [code, name] : {std::pair{u"dbno1", u"dbname1"}, std::pair{u"dbno2", u"dbname2"}})
            if (Status s = rows->set(r, name, modelSourceName(rows->value(r, code).value<store::Decimal>().toString(0).toInt())); !s)
                return s;
    return rows;
}

// One query shape for both parties, with six columns in the same positions; only the tables and
// the party's field names change.
Result<reporting::ReportTable> partyItemsPrintRows(store::Store& st, PartyKind party, const QString& from, const QString& to)
{
    const bool customer = party == PartyKind::Customer;
    // The chart's itemname is used twice and needs two names, itemname1 and itemname2, to keep the
    // columns apart.
    auto fields = customer ? storedFields(st, {{"sg.ctmitem", "ctmno", nullptr},
                                               {"st.ctm", "ctmname", nullptr},
                                               {"sg.ctmitem", "itemno1", nullptr},
                                               {"ga.items", "itemname", "itemname1"},
                                               {"sg.ctmitem", "itemno2", nullptr},
                                               {"ga.items", "itemname", "itemname2"}})
                           : storedFields(st, {{"sg.supitem", "supno", nullptr},
                                               {"st.sup", "supname", nullptr},
                                               {"sg.supitem", "itemno1", nullptr},
                                               {"ga.items", "itemname", "itemname1"},
                                               {"sg.supitem", "itemno2", nullptr},
                                               {"ga.items", "itemname", "itemname2"}});
    if (!fields)
        return fields.status();
    // The chart is joined once for each of the two accounts, as a and b. The joins are outer ones
    // with COALESCE, so a row whose party or account is not on file is still printed, with a blank
    // name.
    const QString sql = customer
                            ? QStringLiteral("SELECT p.ctmno, COALESCE(c.ctmname, ''), p.itemno1, COALESCE(a.itemname, ''), p.itemno2, "
                                             "COALESCE(b.itemname, '') FROM sg.ctmitem p LEFT JOIN st.ctm c ON c.ctmno = p.ctmno "
                                             "LEFT JOIN ga.items a ON a.itemno = p.itemno1 LEFT JOIN ga.items b ON b.itemno = p.itemno2 "
                                             "WHERE p.ctmno >= :f AND p.ctmno <= :t ORDER BY p.ctmno")
                            : QStringLiteral("SELECT p.supno, COALESCE(c.supname, ''), p.itemno1, COALESCE(a.itemname, ''), p.itemno2, "
                                             "COALESCE(b.itemname, '') FROM sg.supitem p LEFT JOIN st.sup c ON c.supno = p.supno "
                                             "LEFT JOIN ga.items a ON a.itemno = p.itemno1 LEFT JOIN ga.items b ON b.itemno = p.itemno2 "
                                             "WHERE p.supno >= :f AND p.supno <= :t ORDER BY p.supno");
    return masters::selectReportTable(st, sql, {{QStringLiteral("f"), from.trimmed()}, {QStringLiteral("t"), to.trimmed()}}, *fields);
}

// Packs the models as maps for the pick list, whose afterStart reads them under the same keys,
// modelno and mname. No models gives an empty list, which is not a failure.
Result<QVariantList> modelListArgument(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT modelno, mname FROM sg.model ORDER BY modelno"));
    if (!q)
        return q.status();
    QVariantList out;
    while (q->next())
        out.append(QVariantMap{{QStringLiteral("modelno"), q->value(0).toString()}, {QStringLiteral("mname"), q->value(1).toString()}});
    return out;
}

// ---- modelsfmt ------------------------------------------------------------------

ModelQueryWindow::ModelQueryWindow(framework::FormEnv& env)
    : StdForms(env), m_number(new framework::FGetKey(QStringLiteral("fgetkey1"), this, u8("分錄代號"))), m_name(new QLineEdit(this))
{
    setWindowTitle(u8("傳票分錄查詢處理"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pcondflag = framework::ScreenMode::Editing;
    m_number->rule() = modelLookup();
    // A number no model has is said so, yet the field may be left.
    m_number->text1()->checkOnLeave = false;
    // The same five characters to which ok() pads its answer.
    m_number->text1()->setMaxLength(5);
    m_name->setObjectName(QStringLiteral("mname"));
    // Filled only by numberLeft, to show which model the typed number means.
    m_name->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_number);
    auto* fields = new QFormLayout;
    fields->addRow(u8("用途名稱"), m_name);
    layout->addLayout(fields);
    addOkCancel(*this, layout, [this] { ok(); }, [this] { cancel(); });
    // Fires on Enter as well as when the field loses the focus, so the name is refreshed in both
    // cases.
    connect(m_number->text1(), &QLineEdit::editingFinished, this, [this] { numberLeft(); });
    // The answer starts out as a cancel and changes only when ok() has something to give.
    pkeyvalue = QStringLiteral("NOSHO");
}

void ModelQueryWindow::numberLeft()
{
    const QString no = m_number->text1()->text().trimmed();
    // A blank number is allowed, since OK then opens the list; only the old name has to go.
    if (no.isEmpty()) {
        m_name->clear();
        return;
    }
    const framework::LookupCheck r = framework::checkLookup(env().store, m_number->rule(), no, pcondflag, false, framework::LookupWay::Trimmed);
    // The message does not end the method: the name is looked up again either way, so the one of
    // an earlier number does not stay beside the new one.
    if (!r.pass)
        core::msgbox(g(), r.message);
    m_name->setText(core::getname1(env().store, no, QStringLiteral("sg.model"), QStringLiteral("modelno"), QStringLiteral("mname"))
                        .toString()
                        .trimmed());
}

void ModelQueryWindow::ok()
{
    const QString typed = m_number->text1()->text();
    QString answer;
    if (!typed.trimmed().isEmpty()) {
        // A typed number goes out exactly five characters wide, "12" as "12" and three spaces, so
        // the receiver has to trim it before comparing. It is not checked again here.
        answer = typed.left(5).leftJustified(5, u' ');
    } else {
        // Stays the answer when there is no registry or the list gives nothing back.
        answer = QStringLiteral("NOSHOW");
        auto models = modelListArgument(env().store);
        // Returns before release(), so after a failed read the window stays open and can be tried
        // again.
        if (!showFailure(models.status()))
            return;
        if (env().registry) {
            const QVariant picked = env().registry->openModal(env(), QStringLiteral("lookmodel"), {QVariant(*models)});
            // The list's own cancel is the text "NOSHOW", which passes this test and is handed on
            // like a number.
            if (picked.isValid() && !picked.isNull())
                answer = picked.toString();
        }
    }
    pkeyvalue = answer;
    release();
}

void ModelQueryWindow::cancel()
{
    pkeyvalue = QStringLiteral("NOSHO");
    release();
}

// ---- lookmodel ------------------------------------------------------------------

ModelListWindow::ModelListWindow(framework::FormEnv& env) : StdForms(env, QStringLiteral("lookmodel")), m_list(new QTableWidget(0, 2, this))
{
    setWindowTitle(u8("傳票分錄資料瀏覽視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pcondflag = framework::ScreenMode::Editing;
    // The shared builder gets one handler for a chosen row and one for cancelling; both set the
    // answer before the window is released.
    buildPickList(*this, m_list, {u8("分錄代號"), u8("用途名稱")}, [this](int row) { pick(row); }, [this] { cancel(); });
    pkeyvalue = QStringLiteral("NOSHOW");
}

// Expects the list of maps as first argument. Without it the value converts to an empty list and
// the grid has no rows.
void ModelListWindow::afterStart(const QVariantList& args)
{
    const QVariantList rows = args.value(0).toList();
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap m = rows[r].toMap();
        // The number must stay in column 0, because pick() takes the answer from that cell.
        m_list->setItem(r, 0, new QTableWidgetItem(m.value(QStringLiteral("modelno")).toString()));
        m_list->setItem(r, 1, new QTableWidgetItem(m.value(QStringLiteral("mname")).toString()));
    }
}

void ModelListWindow::pick(int row)
{
    // OK on an empty list counts as a cancel.
    pkeyvalue = row >= 0 && row < m_list->rowCount() && m_list->item(row, 0) ? QVariant(m_list->item(row, 0)->text())
                                                                              : QVariant(QStringLiteral("NOSHOW"));
    release();
}

void ModelListWindow::cancel()
{
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

// ---- pmodel ---------------------------------------------------------------------

ModelPrintWindow::ModelPrintWindow(framework::FormEnv& env)
    : ReportForm(env, QStringLiteral("stdforms"), u8("傳票分錄設定資料列印")), m_range(addRange(QString()))
{
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    // Both ends of the range search the models and start on the first and the last, so an
    // unchanged form prints them all.
    codeRange(m_range, u8("分錄代號 從"), modelLookup());
    prtseter()->prgsetbtn()->hide();
    setStartField(m_range->xbeginno());
}

void ModelPrintWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // run() and the output show their failures.
    [[maybe_unused]] const Status printed = run(mode, frompage, topage, exportprg);
}

Status ModelPrintWindow::run(int mode, int frompage, int topage, const QString& exportprg)
{
    // Cut to five characters, the length the query window allows for a model number.
    const QString from = m_range->xbeginno()->text().left(5), to = m_range->xendno()->text().left(5);
    auto rows = modelPrintRows(env().store, from, to);
    // A failed read is shown here and returned, and nothing is sent to the printer.
    if (!showFailure(rows.status()))
        return rows.status();
    // The bounds also go to the layout as variables, trimmed in the same way as in the query, so
    // they match the rows printed.
    return printOn(*this, *rows, {{QStringLiteral("cBmodelno"), from.trimmed()}, {QStringLiteral("cEmodelno"), to.trimmed()}}, mode,
                   QStringLiteral("rpmodel"), frompage, topage, exportprg);
}

// ---- pctmitem / psupitem --------------------------------------------------------

PartyItemsPrintWindow::PartyItemsPrintWindow(framework::FormEnv& env, PartyKind party)
    : ReportForm(env, party == PartyKind::Customer ? QStringLiteral("pctmitem") : QStringLiteral("psupitem"),
                 party == PartyKind::Customer ? u8("客戶科目列印") : u8("廠商科目列印")),
      m_party(party), m_range(addRange(QString()))
{
    // The party decides the form name, title, caption and search rule here; m_party keeps it for
    // run(), which chooses query and layout by it.
    const bool customer = party == PartyKind::Customer;
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    codeRange(m_range, u8(customer ? "客戶代號 從" : "廠商代號 從"), partyLookup(party));
    setStartField(m_range->xbeginno());
}

void PartyItemsPrintWindow::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // run() and the output show their failures.
    [[maybe_unused]] const Status printed = run(mode, frompage, topage, exportprg);
}

Status PartyItemsPrintWindow::run(int mode, int frompage, int topage, const QString& exportprg)
{
    // Party codes are cut to ten characters, not five as for the models.
    const QString from = m_range->xbeginno()->text().left(10), to = m_range->xendno()->text().left(10);
    auto rows = partyItemsPrintRows(env().store, m_party, from, to);
    if (!showFailure(rows.status()))
        return rows.status();
    const bool customer = m_party == PartyKind::Customer;
    // The variables have the same names for both parties, so the two layouts differ only in their
    // own name and columns.
    return printOn(*this, *rows, {{QStringLiteral("cBpartyno"), from.trimmed()}, {QStringLiteral("cEpartyno"), to.trimmed()}}, mode,
                   customer ? QStringLiteral("rpctmitem") : QStringLiteral("rpsupitem"), frompage, topage, exportprg);
}

// Ties each name to a function that builds the window when it is opened. The names are the ones
// callers pass to openModal, such as modelsfmt from the model screen's search and lookmodel from
// the query window, so a change here has to be made there too.
void registerModelWindows(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("modelsfmt"), [](framework::FormEnv& env) { return std::make_unique<ModelQueryWindow>(env); });
    registry.add(QStringLiteral("lookmodel"), [](framework::FormEnv& env) { return std::make_unique<ModelListWindow>(env); });
    // The prints are opened with their form's menu pair, so their rights are the form's.
    registry.add(QStringLiteral("pmodel"), [](framework::FormEnv& env) { return std::make_unique<ModelPrintWindow>(env); });
    // One class serves two names; the party given here is the only difference between the two
    // windows.
    registry.add(QStringLiteral("pctmitem"), [](framework::FormEnv& env) { return std::make_unique<PartyItemsPrintWindow>(env, PartyKind::Customer); });
    registry.add(QStringLiteral("psupitem"), [](framework::FormEnv& env) { return std::make_unique<PartyItemsPrintWindow>(env, PartyKind::Supplier); });
}

} // namespace vn::accounting
