#include "trade/reports/partyengines.h"

#include "core/cp950.h"
#include "core/globals.h"
#include "core/numberpictures.h"
#include "core/textsplit.h"
#include "masters/customerreports.h"
#include "store/big5.h"
#include "store/dialect.h"
#include "store/roundedproduct.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "trade/documentkinds.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vn::trade::reports {

using reporting::ReportTable;
using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

QString lit(const char* s) { return QString::fromUtf8(s); }

// A text cut to `bytes` code-page-950 bytes at a character boundary; one
// that fits is kept as it is, without a copy.
QString fitted(const QString& text, int bytes)
{
    return text.size() * 2 <= bytes ? text : core::leftCp950(text, bytes);
}

bool plainText(const QString& s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

// ---- statement pieces ------------------------------------------------------------------

QString firstOf(const QString& table, const QString& alias, const QString& key, const QString& value)
{
    return QStringLiteral(" LEFT JOIN %1 %2 ON %2._rid = (SELECT MIN(x._rid) FROM %1 x WHERE x.%3 = %4)").arg(table, alias, key, value);
}

void codeRange(QStringList& w, QVariantMap& p, const QString& column, const Bounds& b, const QString& name, int width, bool tested,
               const store::Dialect* dialect)
{
    const QString from = masters::codeEnd(b.from, width), to = masters::codeEnd(b.to, width);
    p.insert(name + u't', to);
    if (!from.isEmpty())
        p.insert(name + u'f', from);
    // Against bounds of plain characters a code compares by its bytes as it
    // does in Big5 order (every other character sorts after them both
    // ways), and a byte comparison is no collation call a row; it reads no
    // code index either.
    if (tested && dialect && plainText(from) && plainText(to)) {
        const QString bytes = dialect->bytewiseKeySql(column);
        w.append(from.isEmpty() ? QStringLiteral("%1 <= :%2").arg(bytes, name + u't') : reporting::inRange(bytes, name + u'f', name + u't'));
        return;
    }
    if (from.isEmpty()) {
        // Every code is at least the empty text: one comparison a row fewer.
        const QString upper = QStringLiteral("%1 <= :%2").arg(column, name + u't');
        w.append(tested ? QStringLiteral("(CASE WHEN %1 THEN 1 ELSE 0 END) = 1").arg(upper) : upper);
        return;
    }
    w.append((tested ? reporting::testedRange : reporting::inRange)(column, name + u'f', name + u't'));
}

void dateRange(QStringList& w, QVariantMap& p, const QString& column, const Selection& s)
{
    w.append(reporting::inRange(column, QStringLiteral("df"), QStringLiteral("dt")));
    p.insert(QStringLiteral("df"), s.dateFrom);
    p.insert(QStringLiteral("dt"), s.dateTo);
}

// ---- purchases per supplier, sales per customer --------------------------------

Result<ReportRun> partyTotalsRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    const bool suppliers = QLatin1String(kind.lineTable) == QLatin1String("inp");
    const QString key = suppliers ? QStringLiteral("supno") : QStringLiteral("ctmno");
    const QString master = suppliers ? QStringLiteral("st.sup") : QStringLiteral("st.ctm");
    const QString name = suppliers ? QStringLiteral("supname") : QStringLiteral("ctmname");
    const QString docs = QStringLiteral("st.") + lit(kind.lineTable), backs = QStringLiteral("st.") + lit(kind.returnLineTable);
    QStringList w;
    QVariantMap p;
    // A period of dates drives the pass by the documents' date index; the
    // account months have none, and the party's index drives those. Only
    // SQLite, which cannot tell how many rows a range holds, needs steering.
    const bool sqlite = st.engine() == store::Engine::SQLite;
    codeRange(w, p, QStringLiteral("i.") + key, suppliers ? s.suppliers : s.customers, QStringLiteral("p"), 10, sqlite && s.option != 2, &st.dialect());
    if (s.option == 2)
        codeRange(w, p, QStringLiteral("i.monthsec"), {s.monthFrom, s.monthTo}, QStringLiteral("m"));
    else
        dateRange(w, p, QStringLiteral("i.tradedate"), s);
    const QString where = w.join(QStringLiteral(" AND "));
    // Each side grouped on its own, both in one statement whose groups come
    // merged in party order, a party's document group next to its return
    // group. SQLite groups and orders by the codes' bytes, which name the
    // same groups as the texts' order and cost far less to compare; the
    // groups alone are put in the texts' order after. It takes the date and
    // month of a group's first row along with MIN() itself (its bare
    // columns beside a single MIN); the server looks that row up.
    auto side = [&](const QString& table, int n) {
        if (sqlite)
            return QStringLiteral("SELECT i.%1 AS vn_key, %3 AS vn_side, SUM(i.amount), SUM(i.tax), MIN(i._rid), i.tradedate, i.monthsec "
                                  "FROM %2 i WHERE %4 GROUP BY i.%1 COLLATE BINARY")
                .arg(key, table)
                .arg(n)
                .arg(where);
        return QStringLiteral("SELECT k.vn_key, k.vn_side, k.a, k.t, k.vn_first, d.tradedate, d.monthsec FROM (SELECT i.%1 AS vn_key, %3 AS vn_side, "
                              "SUM(i.amount) AS a, SUM(i.tax) AS t, MIN(i._rid) AS vn_first FROM %2 i WHERE %4 GROUP BY i.%1) k "
                              "JOIN %2 d ON d._rid = k.vn_first")
            .arg(key, table)
            .arg(n)
            .arg(where);
    };
    const QString sql = side(docs, 0) + QStringLiteral(" UNION ALL ") + side(backs, 1) + (sqlite ? QStringLiteral(" ORDER BY 1 COLLATE BINARY") : QStringLiteral(" ORDER BY 1"));
    auto q = st.exec(sql, p);
    if (!q)
        return q.status();
    // A party's two groups; its first document, else its first return,
    // gives the date and the month.
    struct Party {
        QByteArray code;
        Decimal amount[2], tax[2];
        QDate date;
        QString month;
        bool documents = false;
    };
    std::vector<Party> parties;
    bool plainCodes = true;
    store::StatementResult* typed = store::StatementResult::of(*q);
    const FieldDef sum = FieldDef::of(QStringLiteral("n"), "N(20,4)"), day = FieldDef::of(QStringLiteral("d"), "D");
    // Sums of ten years may pass the stored widths: read at four decimals, unbounded.
    auto amount = [&](int c) { return typed ? typed->decimalAt(c, 4) : st.dialect().fromSql(sum, q->value(c)).value<Decimal>().rounded(4); };
    while (q->next()) {
        const QByteArray text = typed ? QByteArray() : q->value(0).toString().toUtf8();
        const QByteArrayView code = typed ? typed->utf8At(0) : QByteArrayView(text);
        if (parties.empty() || QByteArrayView(parties.back().code) != code) {
            parties.push_back({code.toByteArray(), {Decimal(0, 4), Decimal(0, 4)}, {Decimal(0, 4), Decimal(0, 4)}, QDate(), QString(), false});
            plainCodes = plainCodes && std::all_of(code.begin(), code.end(), [](char c) { return uchar(c) < 0x80; });
        }
        Party& party = parties.back();
        const int n = typed ? int(typed->integerAt(1)) : q->value(1).toInt();
        party.amount[n] = amount(2);
        party.tax[n] = amount(3);
        if (n == 0 || !party.documents) {
            party.date = typed ? typed->dateAt(5) : st.dialect().fromSql(day, q->value(5)).toDate();
            party.month = typed ? typed->textAt(6) : q->value(6).toString();
            party.documents = n == 0;
        }
    }
    if (Status read = st.readStatus(*q); !read)
        return read;
    // Codes of plain characters compare by their bytes as the texts do.
    if (sqlite && !plainCodes)
        std::stable_sort(parties.begin(), parties.end(), [](const Party& a, const Party& b) {
            return store::big5Compare(a.code.constData(), int(a.code.size()), b.code.constData(), int(b.code.size())) < 0;
        });
    // The names of the range's parties, each code's first record. SQLite
    // orders the master by the same comparison that ordered the parties:
    // it is read in code order beside them, up to the last party. The
    // server's collation is its own, so its names are looked up by code.
    std::vector<QString> names(parties.size());
    if (!parties.empty()) {
        QStringList within;
        codeRange(within, p, key, suppliers ? s.suppliers : s.customers, QStringLiteral("p"));
        const QString read = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1, _rid").arg(key, name, master, within.join(QString()));
        if (!sqlite) {
            auto byCode = namesOf(st, read, p);
            if (!byCode)
                return byCode.status();
            for (std::size_t n = 0; n < parties.size(); ++n)
                names[n] = byCode->value(QString::fromUtf8(parties[n].code));
        } else {
            auto m = st.exec(read, p);
            if (!m)
                return m.status();
            store::StatementResult* named = store::StatementResult::of(*m);
            std::size_t at = 0;
            bool found = false;
            while (at < parties.size() && m->next()) {
                const QByteArray text = named ? QByteArray() : m->value(0).toString().toUtf8();
                const QByteArrayView code = named ? named->utf8At(0) : QByteArrayView(text);
                int order = -1;
                while (at < parties.size() &&
                       (order = store::big5Compare(parties[at].code.constData(), int(parties[at].code.size()), code.data(), int(code.size()))) < 0) {
                    ++at;
                    found = false;
                }
                // A doubled code's later records are passed over.
                if (at < parties.size() && order == 0 && !found) {
                    names[at] = core::rtrim(named ? named->textAt(1) : m->value(1).toString());
                    found = true;
                }
            }
            if (Status done = st.readStatus(*m); !done)
                return done;
        }
    }
    static const char* const inNames[] = {"inpamt", "inptax", "inpbamt", "inpbtax", "intax"};
    static const char* const outNames[] = {"outpamt", "outptax", "outbamt", "outbtax", "outtax"};
    const char* const* columns = suppliers ? inNames : outNames;
    QList<FieldDef> fields{FieldDef::of(key, "C(10)"), FieldDef::of(name, "C(20)")};
    for (int c = 0; c < 5; ++c)
        fields.append(FieldDef::of(lit(columns[c]), "N(20,4)"));
    fields.append(FieldDef::of(QStringLiteral("tradedate"), "D"));
    fields.append(FieldDef::of(QStringLiteral("monthsec"), "C(6)"));
    ReportTable out(fields);
    for (std::size_t n = 0; n < parties.size(); ++n) {
        const Party& party = parties[n];
        const int row = out.appendRow();
        out.setTypedUtf8(row, 0, party.code);
        out.setTyped(row, 1, fitted(names[n], 20));
        out.setTyped(row, 2, party.amount[0]);
        out.setTyped(row, 3, party.tax[0]);
        out.setTyped(row, 4, party.amount[1]);
        out.setTyped(row, 5, party.tax[1]);
        out.setTyped(row, 6, (party.tax[0] - party.tax[1]).rounded(4));
        out.setTyped(row, 7, party.date);
        out.setTyped(row, 8, fitted(party.month, 6));
    }
    ReportRun run = heldRun(std::move(out), kind, g);
    run.variables.insert(QStringLiteral("nOpkey"), s.option);
    run.variables.insert(QStringLiteral("ldBdate"), s.dateFrom);
    run.variables.insert(QStringLiteral("ldEdate"), s.dateTo);
    run.variables.insert(QStringLiteral("lcBmonth"), s.monthFrom.trimmed());
    run.variables.insert(QStringLiteral("lcEmonth"), s.monthTo.trimmed());
    const Bounds& party = suppliers ? s.suppliers : s.customers;
    run.variables.insert(QStringLiteral("lcBno"), party.from.leftJustified(10, u' ', true));
    run.variables.insert(QStringLiteral("lcEno"), party.to.leftJustified(10, u' ', true));
    return run;
}

// ---- settlement sheets ------------------------------------------------------------------

QString sheetAmount(const Decimal& amount, int amountDecimals)
{
    return amount.rounded(amountDecimals).rounded(0).toString(0).rightJustified(10, u' ');
}

namespace {

// The tables of a receipt and of a payment.
struct SettlementTables {
    const char* header;
    const char* party;        // ctmno / supno
    const char* master;       // st.ctm / st.sup
    const char* masterName;   // ctmname / supname
    const char* allocations;  // documents settled
    const char* documents;
    const char* offsets;      // returns offset
    const char* returns;
    const char* reference;    // salcno / pono of the return
    const char* partyVar;
    const char* nameVar;
    const char* docsHeading;
    std::array<const char*, 6> docsTitles;
    std::array<const char*, 5> backTitles;
};

const SettlementTables kReceipt{"cashin", "ctmno", "st.ctm", "ctmname", "cashtra", "outp", "cashtrb", "outback", "salcno", "cCtmno", "cCtmname",
                                "銷貨資料",
                                {"銷貨單號", "銷貨日期", "銷貨金額", "未收款金額", "本筆折讓金額", "沖帳總額(含折讓)"},
                                {"退貨單號", "退貨日期", "退貨金額", "出貨單號", "訂單單號"}};
const SettlementTables kPayment{"cashout", "supno", "st.sup", "supname", "cashotra", "inp", "cashotrb", "inpback", "pono", "csupno", "csupname",
                                "進貨資料",
                                {"進貨單號", "進貨日期", "進貨金額", "未付款金額", "本筆折讓金額", "沖帳總額(含折讓)"},
                                {"退貨單號", "退貨日期", "退貨金額", "進貨單號", "採購單號"}};

// A block of the sheet: heading, titles, rows, the total of the printed numbers.
class SheetBlock {
public:
    SheetBlock(ReportTable& sheet, int decimals) : m_sheet(sheet), m_decimals(decimals) {}
    void heading(const char* text)
    {
        const int r = m_sheet.appendRow();
        m_sheet.setTyped(r, 0, lit(text));
        m_sheet.setTyped(r, 7, QStringLiteral("01"));
    }
    template <std::size_t N>
    void titles(const std::array<const char*, N>& t)
    {
        const int r = m_sheet.appendRow();
        for (std::size_t c = 0; c < N; ++c)
            m_sheet.setTyped(r, int(c), lit(t[c]));
    }
    int row() { return m_sheet.appendRow(); }
    void text(int r, int c, const QString& v) { m_sheet.setTyped(r, c, v); }
    // An amount cell; a missing amount stays empty and counts 0.
    void amount(int r, int c, const std::optional<Decimal>& v)
    {
        if (!v)
            return;
        const QString cell = sheetAmount(*v, m_decimals);
        m_sheet.setTyped(r, c, cell);
        m_totals[std::size_t(c)] += Decimal(cell.trimmed().toLongLong());
    }
    void total(std::initializer_list<int> columns)
    {
        const int r = m_sheet.appendRow();
        m_sheet.setTyped(r, 0, QStringLiteral("合計"));
        for (int c : columns)
            m_sheet.setTyped(r, c, sheetAmount(m_totals[std::size_t(c)], 0));
    }

private:
    ReportTable& m_sheet;
    int m_decimals;
    std::array<Decimal, 8> m_totals{};
};

Decimal decimalOf(store::Store& st, const QVariant& raw)
{
    return st.dialect().fromSql(FieldDef::of(QStringLiteral("n"), "N(20,4)"), raw).value<Decimal>();
}

} // namespace

Result<ReportRun> settlementSheetRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    const SettlementTables& t = QLatin1String(kind.headerTable) == QLatin1String("cashout") ? kPayment : kReceipt;
    const QString number = masters::codeEnd(s.number, 10);
    const QVariantMap p{{QStringLiteral("n"), number}};
    const int dec = core::numberPictures(g).amodec;
    ReportRun run;
    run.layout = kind.layout(1);
    run.variables = reportDecimals(g);
    run.variables.insert(QStringLiteral("cCashino"), s.number.leftJustified(10, u' ', true));
    // The header, or empty values when no settlement has the number.
    {
        auto q = st.exec(QStringLiteral("SELECT h.datadate, h.%1, COALESCE(n.%2, ''), h.curtype, h.exrate, h.monthsec, h.cashpay, h.checkpay, "
                                        "h.dispay, h.prepay, h.backpay, h.totpay FROM st.%3 h%4 WHERE h.cashino = :n ORDER BY h._rid LIMIT 1")
                             .arg(lit(t.party), lit(t.masterName), lit(t.header),
                                  firstOf(lit(t.master), QStringLiteral("n"), lit(t.party), QStringLiteral("h.") + lit(t.party))),
                         p);
        if (!q)
            return q.status();
        const bool found = q->next();
        auto text = [&](int c) { return found ? q->value(c).toString().trimmed() : QString(); };
        auto amount = [&](int c) { return QVariant::fromValue(found ? decimalOf(st, q->value(c)).rounded(4) : Decimal(0, 4)); };
        run.variables.insert(QStringLiteral("dDatadate"),
                             found ? st.dialect().fromSql(FieldDef::of(QStringLiteral("d"), "D"), q->value(0)) : QVariant(QDate()));
        run.variables.insert(lit(t.partyVar), text(1));
        run.variables.insert(lit(t.nameVar), text(2));
        run.variables.insert(QStringLiteral("cCurtype"), text(3));
        run.variables.insert(QStringLiteral("nExrate"), amount(4));
        run.variables.insert(QStringLiteral("cMonthsec"), text(5));
        const char* names[] = {"nCashpay", "nCheckpay", "nDispay", "nPrepay", "nBackpay", "nTotpay"};
        for (int c = 0; c < 6; ++c)
            run.variables.insert(lit(names[c]), amount(6 + c));
    }
    auto balanceDecimals = openBalanceDecimals(st, (QStringLiteral("st.") + lit(t.documents)).toUtf8().constData());
    if (!balanceDecimals)
        return balanceDecimals.status();
    QList<FieldDef> fields;
    for (int c = 1; c <= 8; ++c)
        fields.append(FieldDef::of(QStringLiteral("field%1").arg(c, 2, 10, QLatin1Char('0')), "C(20)"));
    ReportTable sheet(fields);
    const FieldDef dateField = FieldDef::of(QStringLiteral("d"), "D");
    auto dateCell = [&](const QVariant& raw) { return g.dateText(st.dialect().fromSql(dateField, raw).toDate()); };
    // The documents settled, each with its open balance as it stands now.
    {
        auto q = st.exec(QStringLiteral("SELECT a.tradeno, d._rid, d.tradedate, d.tamount, d.moneypay, d.discount, a.tdis, a.tpay "
                                        "FROM st.%1 a LEFT JOIN st.%2 d ON d._rid = (SELECT MIN(x._rid) FROM st.%2 x WHERE x.tradeno = a.tradeno) "
                                        "WHERE a.cashino = :n ORDER BY a._rid")
                             .arg(lit(t.allocations), lit(t.documents)),
                         p);
        if (!q)
            return q.status();
        SheetBlock block(sheet, dec);
        bool any = false;
        while (q->next()) {
            if (!any) {
                block.heading(t.docsHeading);
                block.titles(t.docsTitles);
                any = true;
            }
            const int r = block.row();
            block.text(r, 0, q->value(0).toString().trimmed());
            const bool found = !q->value(1).isNull();
            if (found) {
                block.text(r, 1, dateCell(q->value(2)));
                const Decimal total = decimalOf(st, q->value(3));
                block.amount(r, 2, total);
                block.amount(r, 3, openBalance(total, decimalOf(st, q->value(4)), decimalOf(st, q->value(5)), *balanceDecimals));
            }
            block.amount(r, 4, decimalOf(st, q->value(6)));
            block.amount(r, 5, decimalOf(st, q->value(7)));
        }
        if (any)
            block.total({2, 3, 4, 5});
    }
    // The returns offset, whether or not their offset mark is set.
    {
        auto q = st.exec(QStringLiteral("SELECT b.tradeno, r._rid, r.tradedate, r.amount, r.otradeno, r.%3 "
                                        "FROM st.%1 b LEFT JOIN st.%2 r ON r._rid = (SELECT MIN(x._rid) FROM st.%2 x WHERE x.tradeno = b.tradeno) "
                                        "WHERE b.cashino = :n ORDER BY b._rid")
                             .arg(lit(t.offsets), lit(t.returns), lit(t.reference)),
                         p);
        if (!q)
            return q.status();
        SheetBlock block(sheet, dec);
        bool any = false;
        while (q->next()) {
            if (!any) {
                block.heading("退貨資料");
                block.titles(t.backTitles);
                any = true;
            }
            const int r = block.row();
            block.text(r, 0, q->value(0).toString().trimmed());
            if (q->value(1).isNull())
                continue;
            block.text(r, 1, dateCell(q->value(2)));
            block.amount(r, 2, decimalOf(st, q->value(3)));
            block.text(r, 3, q->value(4).toString().trimmed());
            block.text(r, 4, q->value(5).toString().trimmed());
        }
        if (any)
            block.total({2});
    }
    run.table = std::make_shared<ReportTable>(std::move(sheet));
    run.rows = run.table;
    return run;
}

} // namespace vn::trade::reports
