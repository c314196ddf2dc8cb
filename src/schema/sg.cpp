// The transfer database `sg`: the shared tables (entry models, amount
// sources, party account items, counters), their views, the build program
// and the seed rows. The seven batch kinds are in sg_batches.cpp.

#include "schema/sg.h"

#include "schema/listviews.h"
#include "store/store.h"
#include "store/transaction.h"

#include <algorithm>

namespace vn::schema {

using store::TableBuilder;

// ---------------------------------------------------------------- tables

store::TableDef MakeTable_CTMITEM()
{
    // The tag is an ordinary index and not a candidate key, so the table itself does not refuse a
    // second row for the same customer.
    return TableBuilder("sg", "ctmitem")
        .c("ctmno", 10)
        .c("itemno1", 8)     // the customer's receivable account
        .c("itemno2", 8)     // the customer's notes-receivable account
        .tag("ctmitemn", {"ctmno"});
}

store::TableDef MakeTable_SUPITEM()
{
    return TableBuilder("sg", "supitem")
        .c("supno", 10)
        .c("itemno1", 8)     // the supplier's payable account
        .c("itemno2", 8)     // the supplier's notes-payable account
        .tag("supitemn", {"supno"});
}

// Has no index and no key of its own. When the codes are seeded, insertMissingRows keeps them
// distinct by looking for each one before adding it.
store::TableDef MakeTable_DBSOURCE()
{
    return TableBuilder("sg", "dbsource")
        .n("dbno", 2)
        .c("sname", 20);
}

store::TableDef MakeTable_MODEL()
{
    return TableBuilder("sg", "model")
        .c("modelno", 5)     // two digits and three blanks
        .c("mname", 40)
        .tag("modeln", {"modelno"})
        // The browse list orders and finds by each of these.
        .tag("vx_mname", {"mname"});
}

// The lines of the entry models, tied to their model by modelno and put in order by line_no. An
// account may appear on several lines of one model, so itemno does not identify a line. A source
// code of 0 leaves that side of the line without an amount.
store::TableDef MakeTable_MODELI()
{
    return TableBuilder("sg", "modeli")
        .c("modelno", 5)
        .n("line_no", 5)
        .c("itemno", 8)
        .n("dbno1", 2)       // amount source of the debit
        .n("dbno2", 2)       // amount source of the credit
        .l("smark")          // take the party's own account of the same main account
        .c("remark", 10)
        .tag("modelin", {"modelno"});
}

// On a new installation seedsg creates the row with modelno alone filled in, so code that reads
// another counter must expect one that has not been given a value yet.
store::TableDef MakeTable_TSEQNO()
{
    // One row, added by the numbering routines on first use; each field
    // holds the last number given.
    return TableBuilder("sg", "tseqno")
        .c("modelno", 5)
        .c("outpseqno", 10)
        .c("outbseqno", 10)
        .c("inpseqno", 10)
        .c("inpbseqno", 10)
        .c("cashiseqno", 10)
        .c("cashoseqno", 10)
        .c("chkiseqno", 10)
        .c("chkoseqno", 10)
        .c("preoseqno", 10)
        .c("preiseqno", 10)
        .c("chkgseqno", 10)
        .c("ocashiseqn", 10)
        .c("outcseqno", 10)
        .c("invoseqno", 10);
}

// ----------------------------------------------------------------- views

store::ViewDef MakeView_CTMITEM_V()
{
    return editingSet("ctmitem_v", MakeTable_CTMITEM(), "ctmno");
}

store::ViewDef MakeView_SUPITEM_V()
{
    return editingSet("supitem_v", MakeTable_SUPITEM(), "supno");
}

store::ViewDef MakeView_MODEL_V()
{
    return editingSet("model_v", MakeTable_MODEL(), "modelno");
}

store::ViewDef MakeView_MODELI_V()
{
    // Names model_v as the parent and modelno as the linking field, so renaming either one means
    // changing this call too.
    return lineSet("modeli_v", MakeTable_MODELI(), "model_v", "modelno", "modelno, line_no", {"modelno", "line_no"});
}

store::ViewDef MakeView_MODEL_SV()
{
    return fromStartKey("model_sv", MakeTable_MODEL(), "modelno");
}

// ------------------------------------------------------ the build program

store::DatabaseDef sgDefinition()
{
    // The build, the catalog and the checks for missing tables and indexes all work from these
    // lists. A new table or view has to be entered here as well as declared in the header; a table
    // left out would be neither built nor reported as missing.
    store::DatabaseDef def;
    def.name = QStringLiteral("sg");
    def.tables = {
        VN_TABLE(CASHIAC1), VN_TABLE(CASHIAC2), VN_TABLE(CASHIACC),
        VN_TABLE(CASHOAC1), VN_TABLE(CASHOAC2), VN_TABLE(CASHOACC),
        VN_TABLE(CTMITEM),  VN_TABLE(DBSOURCE),
        VN_TABLE(INPACC),   VN_TABLE(INPACC1),  VN_TABLE(INPACC2),
        VN_TABLE(INPBACC),  VN_TABLE(INPBACC1), VN_TABLE(INPBACC2),
        VN_TABLE(MODEL),    VN_TABLE(MODELI),
        VN_TABLE(OUTBACC),  VN_TABLE(OUTBACC1), VN_TABLE(OUTBACC2),
        VN_TABLE(OUTPACC),  VN_TABLE(OUTPACC1), VN_TABLE(OUTPACC2),
        VN_TABLE(SUPITEM),
        VN_TABLE(PREOACC),  VN_TABLE(PREOAC1),  VN_TABLE(PREOAC2),
        VN_TABLE(TSEQNO),
    };
    // model_v stands ahead of modeli_v, which refers to it as its parent.
    def.views = {
        MakeView_CTMITEM_V,  MakeView_SUPITEM_V,  MakeView_MODEL_V,    MakeView_MODELI_V,
        MakeView_MODEL_SV,
        MakeView_CASHIAC1_V, MakeView_CASHIAC2_V, MakeView_CASHIACC_V, MakeView_CASHIACC_SV,
        MakeView_CASHOAC1_V, MakeView_CASHOAC2_V, MakeView_CASHOACC_V, MakeView_CASHOACC_SV,
        MakeView_INPACC_V,   MakeView_INPACC_SV,  MakeView_INPACC1_V,  MakeView_INPACC2_V,
        MakeView_INPBACC_V,  MakeView_INPBACC_SV, MakeView_INPBACC1_V, MakeView_INPBACC2_V,
        MakeView_OUTBACC_V,  MakeView_OUTBACC_SV, MakeView_OUTBACC1_V, MakeView_OUTBACC2_V,
        MakeView_OUTPACC_V,  MakeView_OUTPACC_SV, MakeView_OUTPACC1_V, MakeView_OUTPACC2_V,
        MakeView_PREOACC_V,  MakeView_PREOACC_SV, MakeView_PREOAC1_V,  MakeView_PREOAC2_V,
    };
    return def;
}

store::Status _indexsg(store::Store& store, const store::DisplayStatus& status)
{
    // Only the structure is made here. The starting rows are a separate step, because a rebuild
    // that refills the tables from a copy brings its own rows.
    return store::runBuildProgram(store, sgDefinition(), status);
}

// ------------------------------------------------------------- seed rows

const QList<AmountSource>& sgAmountSources()
{
    // The codes the journal transfers evaluate; any other code gives 0.
    static const QList<AmountSource> sources = {
        {1, "未稅金額"},
        {2, "稅金"},
        {3, "單據總額/收付總額"},
        {4, "現金"},
        {5, "票據"},
        {6, "折讓"},
        {7, "退貨沖抵"},
        {8, "預收款沖抵"},
        {9, "預付款沖抵"},
        {10, "運費"},
        {16, "匯款"},
        {17, "刷卡"},
        {18, "贈送"},
        {21, "總額扣除現金"},
    };
    // The list is a function-local static, so the reference stays valid after the call and each
    // caller reads the same list.
    return sources;
}

// Converts each row to its fields' types, looks its key up in the table and inserts it only when
// the key is absent. A row already there is left untouched even if its other values differ, so a
// changed name in the fixed rows does not reach existing data. If two of the given rows share a
// key, the first is inserted and the second is then found present and passed over.
store::Status insertMissingRows(store::Store& store, const store::TableDef& table, const QString& keyField,
                                const QList<QVariantMap>& rows)
{
    // Checked before the transaction opens, so a wrong key name fails without touching the
    // database.
    const store::FieldDef* key = table.field(keyField);
    if (!key)
        return store::Status::fail(QStringLiteral("%1 has no field %2").arg(table.name, keyField));
    // Table and field names cannot be bound as parameters, so they are quoted into the text; the
    // values are bound.
    const QString target = store::Dialect::quoted(table.database) + u'.' + store::Dialect::quoted(table.name);
    const QString present = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k").arg(target, store::Dialect::quoted(key->name));

    store::Transaction tx(store);
    if (!tx)
        return tx.status();
    for (const QVariantMap& row : rows) {
        QStringList columns, markers;
        QVariantMap bound;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            const store::FieldDef* field = table.field(it.key());
            if (!field)
                return store::Status::fail(QStringLiteral("%1 has no field %2").arg(table.name, it.key()));
            // Conversion comes before the key lookup, so the value compared is the same one that
            // would be stored.
            auto value = field->coerce(it.value(), store.english());
            if (!value)
                return value.status();
            // The marker takes the column's position before the column is appended, so v0 belongs
            // to columns[0], v1 to columns[1] and so on. The key lookup below relies on this
            // pairing.
            const QString marker = QStringLiteral("v%1").arg(columns.size());
            columns.append(store::Dialect::quoted(field->name));
            markers.append(u':' + marker);
            bound.insert(marker, store.dialect().toSql(*field, *value));
        }
        // A QVariantMap runs through its keys in sorted order, so the key field can stand at any
        // position. For a dbsource row dbno comes before sname, which gives keyAt 0 and makes v0
        // the value to look for.
        const int keyAt = columns.indexOf(store::Dialect::quoted(key->name));
        if (keyAt < 0)
            return store::Status::fail(QStringLiteral("a row for %1 lacks its %2").arg(table.name, key->name));

        // Reuses the converted value already bound for the insert instead of converting the key a
        // second time.
        auto count = store.scalar(present, {{QStringLiteral("k"), bound.value(QStringLiteral("v%1").arg(keyAt))}});
        if (!count)
            return count.status();
        if (count->toInt() > 0)
            continue;
        const store::Status inserted = store.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                     .arg(target, columns.join(QStringLiteral(", ")),
                                                          markers.join(QStringLiteral(", "))),
                                                 bound);
        if (!inserted)
            return inserted;
    }
    return tx.commit();
}

// Each line gives the account, the debit source, the credit source and the party mark, and exactly
// one of the two sources is nonzero. In model 01 a sale of 1000 plus 50 tax, without discount or
// freight, debits 1122-000 with source 3, 1050, and credits 4101-000 with source 1, 1000, and
// 2141-000 with source 2, 50, so both sides come to 1050.
const QList<EntryModel>& sgEntryModels()
{
    // On the starter chart of the general ledger. Receivable and payable
    // lines (and the notes and advance lines beside them) carry the party
    // mark, so a party's own sub-account of the same main account is used.
    static const QList<EntryModel> models = {
        {"01", "銷貨轉帳分錄",
         {{"1122-000", 3, 0, true}, {"4101-000", 0, 1, false}, {"2141-000", 0, 2, false},
          {"4103-000", 6, 0, false}, {"6205-000", 0, 10, false}}},
        {"02", "進貨轉帳分錄", {{"5120-000", 1, 0, false}, {"1141-000", 2, 0, false}, {"2122-000", 0, 3, true}}},
        {"03", "進貨退出轉帳分錄", {{"2122-000", 3, 0, true}, {"5121-000", 0, 1, false}, {"1141-000", 0, 2, false}}},
        {"04", "銷貨退回轉帳分錄", {{"4102-000", 1, 0, false}, {"2141-000", 2, 0, false}, {"1122-000", 0, 3, true}}},
        {"05", "收款沖帳轉帳分錄",
         {{"1101-000", 4, 0, false}, {"1121-000", 5, 0, true}, {"1131-000", 17, 0, false}, {"4103-000", 6, 0, false},
          {"1122-000", 7, 0, true}, {"2151-000", 8, 0, true}, {"1122-000", 0, 3, true}}},
        {"06", "付款沖帳轉帳分錄",
         {{"2122-000", 3, 0, true}, {"1101-000", 0, 4, false}, {"2121-000", 0, 5, true}, {"5121-000", 0, 6, false},
          {"2122-000", 0, 7, true}, {"1151-000", 0, 9, true}}},
        {"09", "預收款轉帳分錄",
         {{"1101-000", 4, 0, false}, {"1121-000", 5, 0, true}, {"1102-000", 16, 0, false}, {"1131-000", 17, 0, false},
          {"6299-000", 18, 0, false}, {"2151-000", 0, 3, true}}},
    };
    return models;
}

// Called alone, it works in two transactions: the amount sources are committed first, then the
// models together with the counter, so a failure among the models leaves the sources in place.
// Under buildAll both run inside the transaction that also holds the build.
store::Status seedsg(store::Store& store)
{
    QList<QVariantMap> rows;
    for (const AmountSource& source : sgAmountSources())
        rows.append({{QStringLiteral("dbno"), source.dbno}, {QStringLiteral("sname"), QString::fromUtf8(source.sname)}});
    if (auto s = insertMissingRows(store, MakeTable_DBSOURCE(), QStringLiteral("dbno"), rows); !s)
        return s;

    // The entry models, each added whole where its number is missing, and
    // the model counter moved past the highest shipped number.
    store::Transaction tx(store);
    if (!tx)
        return tx.status();
    QString highest;
    // The highest number is taken before the presence check, so models already in the table count
    // towards it too. The comparison is by text, which matches numeric order only while all
    // numbers have the same two digits; the present list gives 09.
    for (const EntryModel& m : sgEntryModels()) {
        const QString no = QLatin1String(m.modelno);
        highest = std::max(highest, no);
        auto present = store.scalar(QStringLiteral("SELECT count(*) FROM sg.model WHERE modelno = :m"), {{QStringLiteral("m"), no}});
        if (!present)
            return present.status();
        // Presence is judged by the header row alone. A model whose lines were edited or removed
        // is skipped whole and does not get its shipped lines back.
        if (present->toInt() > 0)
            continue;
        if (auto s = store.run(QStringLiteral("INSERT INTO sg.model (modelno, mname) VALUES (:m, :n)"),
                               {{QStringLiteral("m"), no}, {QStringLiteral("n"), QString::fromUtf8(m.mname)}});
            !s)
            return s;
        // Numbering starts again for each model, and the increment comes before use, so the first
        // line is 1 and the five lines of model 01 become 1 to 5.
        int line = 0;
        for (const EntryModelLine& l : m.lines)
            if (auto s = store.run(QStringLiteral("INSERT INTO sg.modeli (modelno, line_no, itemno, dbno1, dbno2, smark) "
                                                  "VALUES (:m, :l, :i, :d, :c, :s)"),
                                   {{QStringLiteral("m"), no}, {QStringLiteral("l"), ++line},
                                    {QStringLiteral("i"), QLatin1String(l.itemno)}, {QStringLiteral("d"), l.dbno1},
                                    {QStringLiteral("c"), l.dbno2}, {QStringLiteral("s"), l.smark ? 1 : 0}});
                !s)
                return s;
    }
    auto counters = store.scalar(QStringLiteral("SELECT count(*) FROM sg.tseqno"));
    if (!counters)
        return counters.status();
    // Without a row, one is inserted that carries only the model number. With a row, the counter
    // can only move up: 05 becomes 09, while 09 and 12 stay as they are, so numbers given to the
    // user's own models are not handed out again.
    if (counters->toInt() == 0) {
        if (auto s = store.run(QStringLiteral("INSERT INTO sg.tseqno (modelno) VALUES (:m)"), {{QStringLiteral("m"), highest}}); !s)
            return s;
    } else if (auto s = store.run(QStringLiteral("UPDATE sg.tseqno SET modelno = :m WHERE modelno < :m"),
                                  {{QStringLiteral("m"), highest}});
               !s) {
        return s;
    }
    // Models, lines and counter become permanent together, so the counter cannot lag behind models
    // that were added.
    return tx.commit();
}

} // namespace vn::schema
