#include "trade/documentquery.h"

#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>

namespace vn::trade {

using store::Result;

namespace {

struct Member {
    QStringList names;
    DocumentQueryKind kind;
};

Member transferBatch(const char* query, const char* list, const char* picker, const char* table, bool customer, bool month,
                     const char* queryCaption, const char* formName, bool customerQuery = false, bool pickPrefix = false)
{
    DocumentQueryKind k{QLatin1String(query), table, "tranno", "datadate", customer ? "ctmno" : "supno", customer ? "st.ctm" : "st.sup",
                        customer ? "ctmname" : "supname", true, false, {QStringLiteral("bdate"), QStringLiteral("edate")}, false, nullptr,
                        nullptr, "轉帳單號", customer ? "客戶代號" : "廠商代號", "查詢轉帳日期範圍", customerQuery};
    if (month)
        k.values << QStringLiteral("monthsec");
    k.openFrom = true;
    k.partyAsTyped = true;
    k.queryCaption = queryCaption;
    k.formName = formName;
    k.toCaption = "至:";
    k.customerQueryTip = "按右鍵由客戶訂單抓取資料";
    k.pickPrefix = pickPrefix;
    return {{QLatin1String(query), QLatin1String(list), QLatin1String(picker)}, k};
}

Member chequeMember(const char* query, const char* list, const char* picker, const char* table, bool received)
{
    DocumentQueryKind k{QLatin1String(query), table, "checkno", "cashdate", received ? "ctmno" : "supno", received ? "st.ctm" : "st.sup",
                        received ? "ctmname" : "supname", true, false,
                        {QStringLiteral("datadate"), QStringLiteral("amount"),
                         QStringLiteral("(SELECT min(a.accname) FROM ck.account a WHERE a.accno = h.accno)")},
                        false, nullptr, nullptr, "支票號碼", received ? "客戶代號" : "廠商代號", "查詢期間", received};
    if (!received)
        k.values << QStringLiteral("chksname");
    k.formName = query;
    k.customerQueryTip = "按此鈕可查詢客戶資料";
    k.altDateField = "datadate";
    k.bankField = "accno";
    return {{QLatin1String(query), QLatin1String(list), QLatin1String(picker)}, k};
}

// Clinic visits: a number, or the visits of a visit-date range (the first
// date starts empty), of one patient and one registration when typed; a
// range that selects one visit answers it.
DocumentQueryKind visitQuery()
{
    DocumentQueryKind k{QStringLiteral("visiassfmt"), "rg.visias", "tradeno", "datadate", "ctmno", "st.ctm", "ctmname", true, false,
                        {QStringLiteral("rtradeno"), QStringLiteral("salesno"), QStringLiteral("tel")}, false, "S 查無資料", "SNo data found",
                        "看診單號", "病歷號碼", "看診期間", false, true};
    k.oneAnswersAtOnce = true;
    k.fromEmpty = true;
    k.referenceField = "rtradeno";
    k.referenceCaption = "掛號單號";
    k.referencePicker = "seekctmreg";
    k.partyPicker = "seekctm";
    return k;
}

DocumentQueryKind transferQuery()
{
    DocumentQueryKind k{QStringLiteral("transfmt"), "st.tran", "tradeno", "tradedate", "stno", "st.stock", "stname", true, true, {}, false,
                        nullptr, nullptr, "調撥單號", "調撥庫別", "查詢調撥日期範圍", false, false, false, false, "確定", "stdforms", false, "至:",
                        "客戶資料查詢", "庫別名稱"};
    k.numberNotOnFileZh = "S此編號不存在檔內";
    k.numberNotOnFileEn = "SThis number is not on file";
    return k;
}

const QList<Member>& members()
{
    static const QList<Member> table{
        {{QStringLiteral("outpsfmt"), QStringLiteral("lookoutp"), QStringLiteral("seekoutp"), QStringLiteral("lookoutp1"), QStringLiteral("outp")},
         {QStringLiteral("outpsfmt"), "st.outp", "tradeno", "tradedate", "ctmno", "st.ctm", "ctmname", false, true,
          {QStringLiteral("tamount"), QStringLiteral("tax"), QStringLiteral("recpno")}, true, "W查無此銷貨資料", "WNo such sales document"}},
        {{QStringLiteral("quosfmt"), QStringLiteral("lookquot"), QStringLiteral("seekquot"), QStringLiteral("quot")},
         {QStringLiteral("quosfmt"), "st.quot", "quotno", "datadate", "ctmno", "st.ctm", "ctmname", false, false,
          {QStringLiteral("tamount"), QStringLiteral("vaidity"), QStringLiteral("salesno")}, false, nullptr, nullptr}},
        // The buying side: a typed supplier matches whole; requisitions and
        // payments of a supplier no longer on file are not listed.
        {{QStringLiteral("preposfmt"), QStringLiteral("lookprepo"), QStringLiteral("seekprepo"), QStringLiteral("lookprepo1"), QStringLiteral("prepo")},
         {QStringLiteral("preposfmt"), "st.prepo", "prepono", "datadate", "supno", "st.sup", "supname", false, false,
          {QStringLiteral("tamount"), QStringLiteral("salesno")}, false, nullptr, nullptr, "請購單號", "廠商代號", "查詢請購日期"}},
        {{QStringLiteral("inpsfmt"), QStringLiteral("lookinp"), QStringLiteral("seekinp"), QStringLiteral("lookinp1"), QStringLiteral("inp")},
         {QStringLiteral("inpsfmt"), "st.inp", "tradeno", "tradedate", "supno", "st.sup", "supname", true, false,
          {QStringLiteral("tamount"), QStringLiteral("recpno")}, false, nullptr, nullptr, "進貨單號", "廠商代號", "查詢進貨日期範圍"}},
        {{QStringLiteral("ibpsfmt"), QStringLiteral("lookibp"), QStringLiteral("seekibp"), QStringLiteral("inpback")},
         {QStringLiteral("ibpsfmt"), "st.inpback", "tradeno", "tradedate", "supno", "st.sup", "supname", true, false,
          {QStringLiteral("tamount"), QStringLiteral("recpno")}, false, nullptr, nullptr, "退貨單號", "廠商代號", "查詢進退日期範圍"}},
        {{QStringLiteral("cashoutsfmt"), QStringLiteral("lookcashout"), QStringLiteral("seekcashout"), QStringLiteral("cashout")},
         {QStringLiteral("cashoutsfmt"), "st.cashout", "cashino", "datadate", "supno", "st.sup", "supname", false, false,
          {QStringLiteral("totpay")}, false, nullptr, nullptr, "沖帳單號", "廠商代號", "查詢沖帳日期範圍"}},
        // Returns and receipts match the whole customer code; a range query
        // lists only those whose customer is on file.
        {{QStringLiteral("outpbacksfmt"), QStringLiteral("lookoutpback"), QStringLiteral("seekoutpback"), QStringLiteral("outback")},
         {QStringLiteral("outpbacksfmt"), "st.outback", "tradeno", "tradedate", "ctmno", "st.ctm", "ctmname", false, false,
          {QStringLiteral("amount"), QStringLiteral("recpno"), QStringLiteral("tamount")}, false, nullptr, nullptr, "退貨單號", "客戶代號",
          "查詢退貨日期範圍"}},
        {{QStringLiteral("cashinsfmt"), QStringLiteral("lookcashin"), QStringLiteral("seekcashin"), QStringLiteral("cashin")},
         {QStringLiteral("cashinsfmt"), "st.cashin", "cashino", "datadate", "ctmno", "st.ctm", "ctmname", false, false,
          {QStringLiteral("totpay"), QStringLiteral("monthsec"), QStringLiteral("curtype")}, false, nullptr, nullptr, "沖帳單號", "客戶代號",
          "查詢沖帳日期範圍", true}},
        // The ledger's journal and cash vouchers: a number, or the vouchers
        // dated in the range by number, each with its main summary and its
        // first total.
        {{QStringLiteral("accsfmt"), QStringLiteral("lookacc"), QStringLiteral("seekacc"), QStringLiteral("acc")},
         {QStringLiteral("accsfmt"), "ga.acc", "accno", "accdate", nullptr, nullptr, nullptr, false, false,
          {QStringLiteral("memo"), QStringLiteral("tpricea")}, false, nullptr, nullptr, nullptr, nullptr, nullptr, false, true}},
        {{QStringLiteral("cashaccsfmt"), QStringLiteral("lookcashacc"), QStringLiteral("seekcashacc"), QStringLiteral("cashacc")},
         {QStringLiteral("cashaccsfmt"), "ga.cashacc", "accno", "accdate", nullptr, nullptr, nullptr, false, false,
          {QStringLiteral("memo"), QStringLiteral("tpricea")}, false, nullptr, nullptr, nullptr, nullptr, nullptr, false, true}},
        // The transfer batches: a number, or the batches of a transfer-date
        // range (an empty from date is open), of one whole party code,
        // whether or not the party is still on file.
        transferBatch("opacsfmt", "lookopac", "seekopac", "sg.outpacc", true, false, "查詢", "opacsfmt"),
        transferBatch("preoacsfmt", "lookpreo", "seekpreo", "sg.preoacc", true, false, nullptr, "preoacsfmt", true),
        transferBatch("obacsfmt", "lookobac", "seekobac", "sg.outbacc", true, false, "查詢", "obacsfmt", false, true),
        transferBatch("ciacsfmt", "lookcashi", "seekcashi", "sg.cashiacc", true, true, nullptr, "stdforms"),
        transferBatch("ipacsfmt", "lookipac", "seekipac", "sg.inpacc", false, false, "查詢", "ipacsfmt"),
        transferBatch("ibacsfmt", "lookibac", "seekibac", "sg.inpbacc", false, false, nullptr, "stdforms"),
        transferBatch("coacsfmt", "lookcasho", "seekcasho", "sg.cashoacc", false, true, nullptr, "stdforms"),
        // Course orders: a number, or the orders of an order-date range, of
        // one whole customer code when typed, listed with the customer's
        // name whether or not he is still on file.
        {{QStringLiteral("cosalcsfmt"), QStringLiteral("lookcosalc")},
         {QStringLiteral("cosalcsfmt"), "oi.cosalc", "salcno", "datadate", "ctmno", "st.ctm", "ctmname", true, false,
          {QStringLiteral("tamount")}, false, nullptr, nullptr, "訂單單號", "客戶代號", "查詢訂單日期範圍", true, false, false, false,
          "確定", "salcsfmt", false, "至:", "按右鍵可查詢客戶資料"}},
        // Course service records: a number, or the records of a service-date
        // range (an empty from date is open), of one whole customer code,
        // listed by number with the customer's name and phones.
        {{QStringLiteral("cooutpsfmt"), QStringLiteral("lookcooutp")},
         {QStringLiteral("cooutpsfmt"), "oi.cooutp", "tradeno", "datadate", "ctmno", "st.ctm", "ctmname", true, false,
          {QStringLiteral("p.tel1"), QStringLiteral("p.mobtel")}, false, nullptr, nullptr, "服務單號", "客戶代號", "查詢服務日期範圍", true,
          true, true, false, nullptr, "cooutpsfmt", false, "至:", "查詢客戶資料", nullptr, true, true, "ctmsfmt", true}},
        // Prepayment receipts: a number, or the receipts of a receipt-date
        // range (an empty from date is open), of one whole customer code,
        // listed with the customer's name whether or not he is on file.
        {{QStringLiteral("preoutsfmt"), QStringLiteral("lookpreout"), QStringLiteral("seekpreout")},
         {QStringLiteral("preoutsfmt"), "st.preout", "cashino", "datadate", "ctmno", "st.ctm", "ctmname", true, false,
          {QStringLiteral("curtype"), QStringLiteral("exrate"), QStringLiteral("preamt")}, false, nullptr, nullptr, "收款單號", "客戶代號",
          "查詢收款日期範圍", true, false, true, false, "確定", "preoutsfmt", true, "至:", "查詢客戶資料", nullptr, true, true}},
        // Bookings: a number, or the bookings created in a date range, of one
        // whole customer code; the list shows the booked date.
        {{QStringLiteral("scbooksfmt"), QStringLiteral("lookscbook"), QStringLiteral("seekscbook")},
         {QStringLiteral("scbooksfmt"), "oi.scbook", "tradeno", "datadate", "ctmno", "st.ctm", "ctmname", true, false,
          {QStringLiteral("bdatadate"), QStringLiteral("cono"), QStringLiteral("ttime")}, false, nullptr, nullptr, "預約單號", "客戶代號",
          "查詢預約單日期", true, false, false, false, "確定", "scbooksfmt", false, "至:", "按右鍵可查詢客戶資料"}},
        // Warehouse transfers: a number, or the transfers of a date range
        // out of a warehouse, a typed code matching from its beginning (A1
        // also finds A10) and a picked one whole; the lines' in-warehouses
        // play no part.
        {{QStringLiteral("transfmt"), QStringLiteral("looktran"), QStringLiteral("seektran"), QStringLiteral("tran")}, transferQuery()},
        // Clinic registrations: a number, or the registrations of a
        // registration-date range, of one patient when typed, whether or not
        // the patient is on file.
        {{QStringLiteral("ctmregsfmt"), QStringLiteral("lookctmreg")},
         {QStringLiteral("ctmregsfmt"), "rg.ctmreg", "tradeno", "regdate", "ctmno", "st.ctm", "ctmname", true, false,
          {QStringLiteral("datadate"), QStringLiteral("salesno"), QStringLiteral("cmtype")}, false, "S 查無資料", "SNo data found", "掛號單號",
          "病歷編號", "掛號日期範圍", false, true}},
        // Clinic visits: a number, or the visits of a visit-date range, of
        // one patient when typed.
        {{QStringLiteral("visiassfmt"), QStringLiteral("lookvisias")}, visitQuery()},
        // Case-record templates: a number, or the templates of a
        // creation-date range, of one doctor when typed.
        {{QStringLiteral("cgsamsfmt"), QStringLiteral("lookcgsam")},
         {QStringLiteral("cgsamsfmt"), "rg.illsample", "tradeno", "datadate", "salesno", "st.sales", "salesname", true, false,
          {QStringLiteral("spname")}, false, "S 查無資料", "SNo data found", "範例單號", "醫師代碼", "查詢建立日期範圍", false, true}},
        // Cheques received and issued: a number, or the cheques due (or
        // received / issued) within a range, of one bank account and one
        // whole party code when given, by due date whatever the range
        // applies to, each with its receive date, amount and the account's
        // name (and the payee of an issued one).
        chequeMember("chkinsfmt", "lookchkin", "seekchkin", "ck.checkin", true),
        chequeMember("chkoutsfmt", "lookchkout", "seekchkout", "ck.checkout", false),
    };
    return table;
}

// The value of `field` of `table` as the catalog types it.
QVariant typed(const store::Store& st, const char* table, const QString& field, const QVariant& raw)
{
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    const store::FieldDef* f = t ? t->field(field) : nullptr;
    return f ? st.dialect().fromSql(*f, raw) : raw;
}

Result<QList<DocumentRow>> readRows(store::Store& st, const DocumentQueryKind& kind, const QString& where, const QVariantMap& params,
                                    const QString& order, bool outer, int limit)
{
    const QString number = QLatin1String(kind.numberField);
    const QString date = QLatin1String(kind.dateField);
    const bool parties = kind.partyField != nullptr;
    const QString party = parties ? QLatin1String(kind.partyField) : QString();
    QStringList columns{QStringLiteral("h.") + number, QStringLiteral("h.") + date,
                        parties ? QStringLiteral("h.") + party : QStringLiteral("''"),
                        parties ? QStringLiteral("p.") + QLatin1String(kind.partyNameField) : QStringLiteral("''")};
    // A value named with its table ("p.tel1") comes from the party.
    for (const QString& v : kind.values)
        columns << (v.contains(u'.') ? QStringLiteral("COALESCE(%1, '')").arg(v) : QStringLiteral("h.") + v);
    if (kind.userFields)
        for (int k = 1; k <= 5; ++k)
            columns << QStringLiteral("h.udfkey%1").arg(k);
    QString sql = QStringLiteral("SELECT %1 FROM %2 h").arg(columns.join(u','), QLatin1String(kind.headerTable));
    if (parties)
        sql += QStringLiteral(" %1 JOIN %2 p ON p.%3 = h.%3")
                   .arg(outer ? QStringLiteral("LEFT") : QStringLiteral("INNER"), QLatin1String(kind.partyTable), party);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + order;
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    QList<DocumentRow> rows;
    while (q->next()) {
        DocumentRow r;
        r.number = q->value(0).toString().trimmed();
        r.date = typed(st, kind.headerTable, date, q->value(1)).toDate();
        r.party = q->value(2).toString().trimmed();
        r.partyName = q->value(3).isNull() ? QString() : q->value(3).toString().trimmed();
        for (int i = 0; i < kind.values.size(); ++i)
            r.values << typed(st, kind.headerTable, kind.values[i], q->value(4 + i));
        if (kind.userFields)
            for (int k = 0; k < 5; ++k)
                r.userFields << q->value(4 + kind.values.size() + k).toString();
        rows.append(r);
    }
    return rows;
}

} // namespace

const DocumentQueryKind* documentQueryKind(const QString& name)
{
    for (const Member& m : members())
        for (const QString& n : m.names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return &m.kind;
    return nullptr;
}

Result<QList<DocumentRow>> queryDocuments(store::Store& st, const DocumentQueryKind& kind, const DocumentQuery& query)
{
    const QString date = QStringLiteral("h.") + QLatin1String(query.byAltDate && kind.altDateField ? kind.altDateField : kind.dateField);
    const QString orderDate = QStringLiteral("h.") + QLatin1String(kind.dateField);
    QStringList where{date + QStringLiteral(" <= :to")};
    QVariantMap params{{QStringLiteral("to"), query.to}};
    // An empty date comes before every date: as a from date it bounds nothing.
    if (!(kind.openFrom && query.from.isNull())) {
        where.prepend(date + QStringLiteral(" >= :from"));
        params.insert(QStringLiteral("from"), query.from);
    }
    // The party as typed, cut to its field's width.
    const QString party = query.party.left(10).trimmed();
    if (!party.isEmpty() && kind.partyField) {
        const QString field = QStringLiteral("h.") + QLatin1String(kind.partyField);
        if (kind.partyBeginsWith && !query.partyWhole) {
            // "%" and "_" stay plain characters.
            where << st.dialect().beginsWithSql(field, QStringLiteral(":party"));
        } else {
            where << field + QStringLiteral(" = :party");
        }
        params.insert(QStringLiteral("party"), party);
    }
    // A user field keeps the documents whose field holds the text as typed.
    if (kind.userFields)
        for (int k = 0; k < 5; ++k)
            if (const QString text = query.userFields.value(k).trimmed(); !text.isEmpty()) {
                const QString param = QStringLiteral("udf%1").arg(k + 1);
                where << st.dialect().containsSql(QStringLiteral("h.udfkey%1").arg(k + 1), u':' + param);
                params.insert(param, text);
            }
    if (kind.bankField && !query.bank.trimmed().isEmpty()) {
        where << QStringLiteral("h.%1 = :bank").arg(QLatin1String(kind.bankField));
        params.insert(QStringLiteral("bank"), query.bank.left(10).trimmed());
    }
    if (const QString reference = query.reference.left(10).trimmed(); kind.referenceField && !reference.isEmpty()) {
        where << QStringLiteral("h.") + QLatin1String(kind.referenceField) + QStringLiteral(" = :reference");
        params.insert(QStringLiteral("reference"), reference);
    }
    const QString number = QStringLiteral("h.") + QLatin1String(kind.numberField);
    return readRows(st, kind, where.join(QStringLiteral(" AND ")), params, kind.byNumber ? number : orderDate + u',' + number, kind.outerJoin, 0);
}

Result<DocumentQueryAnswer> answerDocumentQuery(store::Store& st, const core::Globals& g, const DocumentQueryKind& kind,
                                                const DocumentQuery& query)
{
    DocumentQueryAnswer a;
    const QString typedNumber = query.number.left(10).leftJustified(10, u' ');
    if (!typedNumber.trimmed().isEmpty()) {
        a.number = typedNumber;
        return a;
    }
    auto rows = queryDocuments(st, kind, query);
    if (!rows)
        return rows.status();
    a.rows = *rows;
    // Nothing picked from the list leaves the ten blanks put there first.
    a.number = QString(10, u' ');
    if (kind.oneAnswersAtOnce && a.rows.size() == 1)
        a.number = a.rows.first().number.left(10).leftJustified(10, u' ');
    if (a.rows.isEmpty() && kind.notFoundZh) {
        a.message = store::uiText(g.english(), kind.notFoundZh, kind.notFoundEn);
        a.number = QStringLiteral("NOSHOW");
    }
    return a;
}

Result<std::optional<QString>> partyName(store::Store& st, const DocumentQueryKind& kind, const QString& code)
{
    if (!kind.partyField)
        return std::optional<QString>();
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :c").arg(QLatin1String(kind.partyNameField), QLatin1String(kind.partyTable),
                                                                          QLatin1String(kind.partyField)),
                     {{QStringLiteral("c"), code.left(10).trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<QString>();
    return std::optional<QString>(q->value(0).toString().trimmed());
}

Result<DocumentHead> documentHead(store::Store& st, const DocumentQueryKind& kind, const QString& number)
{
    DocumentHead head;
    const QString key = number.left(10).trimmed();
    if (key.isEmpty())
        return head;
    auto q = st.exec(QStringLiteral("SELECT %1, %2, %5 FROM %3 WHERE %4 = :no ORDER BY _rid")
                         .arg(kind.partyField ? QLatin1String(kind.partyField) : QLatin1String("''"), QLatin1String(kind.dateField),
                              QLatin1String(kind.headerTable),
                              QLatin1String(kind.numberField),
                              kind.referenceField ? QLatin1String(kind.referenceField) : QLatin1String("''")),
                     {{QStringLiteral("no"), key}});
    if (!q)
        return q.status();
    if (q->next()) {
        head.found = true;
        head.party = q->value(0).toString().trimmed();
        head.date = typed(st, kind.headerTable, QLatin1String(kind.dateField), q->value(1)).toDate();
        head.reference = q->value(2).toString().trimmed();
    }
    auto name = partyName(st, kind, head.party);
    if (!name)
        return name.status();
    head.partyName = name->value_or(QString());
    return head;
}

Result<QList<DocumentRow>> pickDocuments(store::Store& st, const DocumentQueryKind& kind, const QString& startKey, int limit)
{
    const QString number = QStringLiteral("h.") + QLatin1String(kind.numberField);
    const QString key = startKey.trimmed();
    if (kind.pickPrefix) {
        // Equal as far as the key reaches: a blank key lists all, a number's
        // beginning those that begin with it; the rows as they were stored.
        const QString where = QStringLiteral("substr(%1, 1, length(rtrim(:key))) = rtrim(:key)").arg(number);
        return readRows(st, kind, where, {{QStringLiteral("key"), startKey.left(10)}}, QStringLiteral("h._rid"), true, limit);
    }
    // The picker lists documents whose party is gone as well.
    if (key.isEmpty())
        return readRows(st, kind, QString(), {}, number, true, limit);
    return readRows(st, kind, number + QStringLiteral(" >= :key"), {{QStringLiteral("key"), key}}, number, true, limit);
}

Result<CustomerQueryAnswer> queryCustomers(store::Store& st, const CustomerQuery& query)
{
    CustomerQueryAnswer a;
    const store::Dialect& d = st.dialect();
    auto codes = [&](const QStringList& fields, bool begins, const QString& text, const QString& order) -> Result<QStringList> {
        QStringList any;
        for (const QString& f : fields)
            any << (begins ? d.beginsWithSql(f, QStringLiteral(":t")) : d.containsSql(f, QStringLiteral(":t")));
        auto q = st.exec(QStringLiteral("SELECT ctmno FROM st.ctm WHERE %1 ORDER BY %2").arg(any.join(QStringLiteral(" OR ")), order),
                         {{QStringLiteral("t"), text}});
        if (!q)
            return q.status();
        QStringList out;
        while (q->next())
            out << q->value(0).toString().trimmed();
        return out;
    };
    if (!query.code.trimmed().isEmpty()) {
        a.code = query.code.trimmed().left(10).leftJustified(10, u' ');
        return a;
    }
    if (!query.businessNo.trimmed().isEmpty()) {
        // Eight positions: a business number, or the start of a personal ID.
        auto found = codes({QStringLiteral("idno")}, true, query.businessNo.left(8).leftJustified(8, u' '), QStringLiteral("ctmno"));
        if (!found)
            return found.status();
        if (!found->isEmpty())
            a.code = found->first().leftJustified(10, u' ');
        return a;
    }
    Result<QStringList> found = QStringList();
    if (const QString t = query.telephone.trimmed(); !t.isEmpty()) {
        const QStringList phones{QStringLiteral("tel1"), QStringLiteral("tel2"), QStringLiteral("fax1"), QStringLiteral("fax2"), QStringLiteral("mobtel")};
        found = codes(phones, true, t, phones.join(u','));
    } else if (const QString n = query.name.trimmed(); !n.isEmpty()) {
        found = codes({QStringLiteral("ctmname")}, false, n, QStringLiteral("ctmname"));
    } else if (const QString ad = query.address.trimmed(); !ad.isEmpty()) {
        const QStringList addresses{QStringLiteral("addressc"), QStringLiteral("addressr"), QStringLiteral("addresss"), QStringLiteral("addresss2"),
                                    QStringLiteral("addresss3")};
        found = codes(addresses, false, ad, addresses.join(u','));
    } else {
        return a;
    }
    if (!found)
        return found.status();
    a.showList = true;
    a.matches = *found;
    return a;
}

QString cancelledAnswer() { return QStringLiteral("NOSHOW    "); }

bool isNoShow(const QString& answer) { return answer.left(6) == u"NOSHOW"; }

} // namespace vn::trade
