/*
 * Carries the rules of a customer record that need no window, as free functions that keep no
 * changing state and return a value, a message text or a status for the caller to show. A save
 * passes through two of them in turn: prepareListRows puts the screen's list rows in order and
 * zeroes repeated line keys, and the document kind built by customerKind then has giveLineKeys
 * look for those zeros in the stored rows. The same kind supplies the automatic number and refuses
 * a deletion while other records name the customer. The remaining functions serve single buttons
 * and fields of the screen.
 */
#include "masters/customers.h"

#include "core/cp950.h"
#include "core/numbering.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "core/words.h"
#include "masters/references.h"
#include "schema/st.h"
#include "store/dialect.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/texts.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace vn::masters {

const QList<CustomerList>& customerLists()
{
    // Each view becomes a line set of the document in customerKind, each table is where
    // giveLineKeys searches for rows without a key, and each counter is a column of st.ctm. A list
    // added here is saved and keyed without further code in this place.
    static const QList<CustomerList> lists = {
        {"ctmitema_v", "oi.ctmitema", "amaxno"},
        {"ctmitemb_v", "oi.ctmitemb", "bmaxno"},
        {"ctmitemc_v", "oi.ctmitemc", "cmaxno"},
    };
    return lists;
}

const QStringList& protectedCustomerFields()
{
    // The last three are the counters named in customerLists(), so a further list needs its
    // counter entered here too.
    static const QStringList fields{"usecredit", "prepay", "pointqty", "amaxno", "bmaxno", "cmaxno"};
    return fields;
}

// Only the exact mark "0" means automatic; a blank or any other mark leaves the number to be
// typed.
bool automaticNumbers(const core::Globals& g) { return g.get2mark(core::kCustomerNumbering.modePos, 1) == u"0"; }

store::Result<QString> nextCustomerNumber(store::Store& st, const core::Globals& g, store::NumberStep step, const QString& number)
{
    const core::CounterUse use = step;
    const core::NumberingKind& k = core::kCustomerNumbering;
    // The prefix setting is trimmed, so a blank setting gives an empty prefix and not a space at
    // the front of the number.
    return core::getbno(st, QLatin1String(k.counterTable), QLatin1String(k.counterField), g.get2mark(k.letterPos, 1).trimmed(), use, number,
                        QLatin1String(k.documentTable), QLatin1String(k.numberField));
}

store::Status giveLineKeys(store::Store& st, const QString& number, const QString& table, const QString& counter)
{
    const QString t = store::Dialect::qualifiedTableName(table);
    // Table and column names cannot be bound as values, so both are checked before they are built
    // into the SQL text below.
    if (t.isEmpty() || !store::Dialect::isIdentifier(counter))
        return store::Status::fail(QStringLiteral("no such list %1").arg(table));
    // Schema and table are quoted apart: "oi.ctmitema" becomes quoted oi, a dot and quoted
    // ctmitema. Quoted as one piece it would name a single table with a dot in its name.
    const QString tableSql = store::Dialect::quoted(t.section(u'.', 0, 0)) + u'.' + store::Dialect::quoted(t.section(u'.', 1));
    // Keys are handed out in list order; _rid settles the order of rows with the same line_no.
    auto rows = st.exec(QStringLiteral("SELECT _rid FROM %1 WHERE ctmno = :no AND pkno = 0 ORDER BY line_no, _rid").arg(tableSql),
                        {{QStringLiteral("no"), number}});
    if (!rows)
        return rows.status();
    // The row ids are read out first, because the updates further down change pkno, the very
    // column this query filters on.
    QList<qint64> rids;
    while (rows->next())
        rids.append(rows->value(0).toLongLong());
    if (rids.isEmpty())
        return store::Status::ok();
    // The counter is raised by the store itself, under the save's write lock.
    const QString c = store::Dialect::quoted(counter);
    if (store::Status s = st.run(QStringLiteral("UPDATE st.ctm SET %1 = %1 + :n WHERE ctmno = :no").arg(c),
                                 {{QStringLiteral("n"), int(rids.size())}, {QStringLiteral("no"), number}});
        !s)
        return s;
    auto top = st.scalar(QStringLiteral("SELECT %1 FROM st.ctm WHERE ctmno = :no").arg(c), {{QStringLiteral("no"), number}});
    if (!top)
        return top.status();
    // The counter was raised by the number of rows, so counting starts that far below it. With
    // three rows and a counter now at 12, key starts at 9 and the rows get 10, 11 and 12; the
    // counter ends on the last key given.
    qint64 key = top->toLongLong() - rids.size();
    for (qint64 rid : rids)
        if (store::Status s = st.run(QStringLiteral("UPDATE %1 SET pkno = :k WHERE _rid = :r").arg(tableSql),
                                     {{QStringLiteral("k"), ++key}, {QStringLiteral("r"), rid}});
            !s)
            return s;
    return store::Status::ok();
}

store::Status prepareListRows(store::Cursor& list)
{
    const int lineNo = list.fieldIndex(QStringLiteral("line_no"));
    const int pkno = list.fieldIndex(QStringLiteral("pkno"));
    // Holds the line keys met so far. The first row with a key keeps it and a later row with the
    // same key is set to 0: keys 5, 5, 0 become 5, 0, 0, and giveLineKeys then gives the last two
    // new ones.
    QSet<int> keys;
    int place = 0;
    for (int row = 0; row < list.reccount(); ++row) {
        // A deleted row takes no place in the numbering, and its key does not count as used.
        if (list.state(row) == store::RowState::Deleted)
            continue;
        ++place;
        // A row whose number is already right is not written again.
        if (list.valueAt(row, lineNo).value<store::Decimal>() != store::Decimal(place))
            if (store::Status s = list.setValueAt(row, lineNo, QVariant::fromValue(store::Decimal(place))); !s)
                return s;
        const int key = list.valueAt(row, pkno).toInt();
        if (key == 0)
            continue;
        if (keys.contains(key)) {
            if (store::Status s = list.setValueAt(row, pkno, 0); !s)
                return s;
        } else {
            keys.insert(key);
        }
    }
    return store::Status::ok();
}

store::DocumentKind customerKind(const core::Globals& g, std::function<bool()> deleting)
{
    store::DocumentKind kind;
    kind.headerView = QStringLiteral("ctm_v");
    kind.numberField = QStringLiteral("ctmno");
    for (const CustomerList& l : customerLists())
        kind.lineSets.append({QString::fromLatin1(l.view), QStringLiteral("ctmno")});
    kind.heldTables = {QStringLiteral("st.ctm")};
    // The hook keeps the address of the globals, not a copy, so they must outlive the document
    // kind; settings are thus read as they stand at the time of the save.
    kind.effects = [deleting, globals = &g](store::Store& st, const QString& number, int direction) -> store::Status {
        // A negative direction alone does not mean that the customer is going away, so the search
        // for records in use runs only when `deleting` confirms it. Without a `deleting` function
        // nothing is refused.
        if (direction < 0) {
            // A customer that documents, orders, visits or balances still name stays.
            if (!deleting || !deleting())
                return store::Status::ok();
            auto use = firstUse(st, QStringLiteral("st.ctm"), number);
            if (!use)
                return use.status();
            if (use->any())
                return store::Status::fail(inUseMessage(st.english(), *use, globals->_xglname));
            return store::Status::ok();
        }
        // The list rows must already be stored under the number at this point, since giveLineKeys
        // selects them from their tables.
        for (const CustomerList& l : customerLists())
            if (store::Status s = giveLineKeys(st, number, QString::fromLatin1(l.table), QString::fromLatin1(l.counter)); !s)
                return s;
        return store::Status::ok();
    };
    const core::Globals* globals = &g;
    kind.numbering = [globals](store::Store& st, store::NumberStep step, const QString& number, const store::Cursor&) -> store::Result<QString> {
        // An empty text, not a failure, tells that no automatic number applies.
        if (!automaticNumbers(*globals))
            return QString();
        return nextCustomerNumber(st, *globals, step, number);
    };
    kind.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return kind;
}

QString shortNameFor(const QString& name, const QString& shortname)
{
    if (!shortname.trimmed().isEmpty())
        return shortname;
    // In CP950 a Chinese character takes two bytes, so the cut keeps four of them, or eight Latin
    // letters.
    return core::leftCp950(name, 8).trimmed();
}

store::Result<QString> idWarning(store::Store& st, const core::Globals& g, const QString& idno, const QString& ctmno)
{
    // The check is skipped, without a message, unless the setting is exactly "0"; a blank ID
    // number passes as well.
    if (g.getmark(core::m359_idcheck, 1) != u"0" || idno.trimmed().isEmpty())
        return QString();
    if (!core::chkid(QStringLiteral("P"), idno))
        return QStringLiteral("w此身份證號輸入錯誤請重新輸入");
    auto q = st.exec(QStringLiteral("SELECT ctmno, ctmname FROM st.ctm WHERE idno = :id ORDER BY ctmno LIMIT 1"),
                     {{QStringLiteral("id"), idno}});
    if (!q)
        return q.status();
    if (q->next() && q->value(0).toString().trimmed() != ctmno.trimmed())
        return QString(QStringLiteral("w此身份證號與客戶[") + q->value(0).toString().trimmed() + q->value(1).toString().trimmed()
                       + QStringLiteral("]重覆請重新輸入"));
    return QString();
}

const QStringList& addressFields()
{
    // The position is what callers rely on: F5 takes entry 0 and F9 entry 4, and the address rows
    // of the customer screen pass the same index for their keys and picker buttons.
    static const QStringList fields{"addressr", "addressc", "addresss", "addresss2", "addresss3"};
    return fields;
}

QMap<QString, QString> addressKey(int key, const QString& field, QMap<QString, QString> values)
{
    const QString text = values.value(field);
    if (key == 4) {
        // Into each of 發票地址, 公司地址 and 送貨地址 1 that is blank.
        for (const char* f : {"addressr", "addressc", "addresss"})
            if (values.value(QString::fromLatin1(f)).trimmed().isEmpty())
                values[QString::fromLatin1(f)] = text;
        return values;
    }
    // F5 to F9 overwrite the current field with the address the key stands for, blank or not: key
    // 6 in `addresss` copies entry 1, `addressc`, into it. A key outside 4 to 9 changes nothing.
    if (key >= 5 && key <= 9)
        values[field] = values.value(addressFields().at(key - 5));
    return values;
}

QString appendAddress(const QString& text, const QString& picked)
{
    // Both parts are trimmed before joining, so no blank separates them; at 60 bytes about 30
    // Chinese characters fit, and what is beyond is dropped.
    const QString joined = text.trimmed() + picked.trimmed();
    return core::leftCp950(joined, 60);
}

QString addOnRefusal(const core::Globals& g, AddOn addOn)
{
    // Mail and SMS are refused only by the mark "0", while dialling goes on only with "3": "0"
    // gives the message to enable the add-on, and a blank or other mark the one that names the
    // exchange version.
    switch (addOn) {
    case AddOn::Mail:
        return g.getNmark(QStringLiteral("5"), core::m5_93_mailwizard, 1) == u"0" ? QStringLiteral("S 請選購或啟動郵件精靈") : QString();
    case AddOn::Sms:
        return g.getNmark(QStringLiteral("5"), core::m5_51_smswizard, 1) == u"0" ? QStringLiteral("S 請選購或啟動簡訊精靈") : QString();
    case AddOn::Dial: {
        const QString mode = g.getNmark(QStringLiteral("5"), core::m5_1_callerid, 1);
        if (mode == u"0")
            return QStringLiteral("S 請選購或啟動來電精靈");
        return mode == u"3" ? QString() : QStringLiteral("S 請選購或啟動來電精靈交換機版才能使用本功能");
    }
    }
    // Reached only by a value outside the enum.
    return {};
}

QStringList dialList(const QString& tel1, const QString& tel2, const QString& mobtel, const QString& tellist)
{
    // Repeats are kept: a number entered both as a telephone and among the further numbers is
    // listed twice.
    QStringList out;
    for (const QString& t : {tel1, tel2, mobtel})
        if (!t.trimmed().isEmpty())
            out.append(t.trimmed());
    // The last number counts whether or not a comma ends it.
    for (const QString& piece : tellist.trimmed().split(u','))
        if (!piece.trimmed().isEmpty())
            out.append(piece.trimmed());
    return out;
}

const QStringList& copiedFields()
{
    // The customer number is not among these, so the target keeps its own, and neither is any of
    // protectedCustomerFields(): the other customer's balances and line-key counters are not taken
    // over.
    static const QStringList fields{
        "ctmname", "shortname", "idno", "sex", "stdate", "enddate", "datadate", "birthdate",
        "addressr", "addressc", "addresss", "addresss2", "addresss3", "email", "tel1", "tel2", "fax1", "fax2",
        "paytype", "payday", "debtday", "rem", "outside", "president", "attention", "mobtel", "taccount",
        "credit", "areano", "placeno", "countryno", "discrate",
    };
    return fields;
}

store::Result<bool> copyCustomer(store::Store& st, store::Cursor& target, const QString& from)
{
    if (from.trimmed().isEmpty())
        return false;
    QStringList cols;
    for (const QString& f : copiedFields())
        cols.append(store::Dialect::quoted(f));
    // The columns stand in the order of copiedFields(), which lets the loop below match value i
    // with field i.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM st.ctm WHERE ctmno = :no").arg(cols.join(QStringLiteral(", "))),
                     {{QStringLiteral("no"), from.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return false;
    // The table definition supplies each field's type, by which the dialect turns the raw SQL
    // value into the value the cursor takes.
    const store::TableDef ctm = schema::MakeTable_CTM();
    QVariantMap values;
    for (int i = 0; i < copiedFields().size(); ++i)
        if (const store::FieldDef* f = ctm.field(copiedFields()[i]))
            values.insert(copiedFields()[i], st.dialect().fromSql(*f, q->value(i)));
    if (store::Status s = target.setValues(values); !s)
        return s;
    return true;
}

store::Result<QString> storedPicturePath(const core::Globals& g, const QString& path)
{
    // Measured in CP950 bytes, not characters: a Chinese character in the path counts twice.
    if (store::cp950Width(path) <= 40)
        return path;
    // Both paths are made absolute and cleaned first, so that a relative path or one with ".."
    // still compares correctly.
    const QString pictures = QDir::cleanPath(QFileInfo(g.picturesDir()).absoluteFilePath());
    const QString chosen = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps a neighbouring folder such as jpg2 from passing as jpg. A file a.bmp
    // in the pictures folder is stored as "jpg/a.bmp", which the customer screen turns back into a
    // full path.
    if (chosen.startsWith(pictures + u'/')) {
        const QString relative = QStringLiteral("jpg/") + chosen.mid(pictures.size() + 1);
        if (store::cp950Width(relative) <= 40)
            return relative;
    }
    return store::Result<QString>::fail(store::uiText(g.english(), "圖檔路徑超過 40 個字元,請將圖檔放在 jpg 資料夾內",
                                                      "The picture path is longer than 40 characters; keep the picture in the jpg folder"));
}

store::Result<QList<Purchase>> purchaseHistory(store::Store& st, const QString& ctmno)
{
    // The left join keeps a sales line whose goods are gone, and _rid keeps the lines of one
    // document in a fixed order.
    auto q = st.exec(QStringLiteral("SELECT opitem.tradedate, opitem.tradeno, opitem.goodno, COALESCE(goods.goodname, ''), "
                                    "COALESCE(goods.unit, ''), COALESCE(goods.gsize, ''), opitem.saleprice, opitem.tradeqty "
                                    "FROM st.opitem LEFT JOIN st.goods ON goods.goodno = opitem.goodno "
                                    "WHERE opitem.ctmno = :no ORDER BY opitem.tradedate DESC, opitem.tradeno DESC, opitem._rid"),
                     {{QStringLiteral("no"), ctmno.trimmed()}});
    if (!q)
        return q.status();
    const store::Dialect& d = st.dialect();
    // These definitions serve only to convert the raw SQL values into a date and decimals with the
    // right number of places.
    const store::FieldDef date = store::FieldDef::of(QStringLiteral("tradedate"), "D");
    const store::FieldDef price = store::FieldDef::of(QStringLiteral("saleprice"), "N(14,4)");
    const store::FieldDef qty = store::FieldDef::of(QStringLiteral("tradeqty"), "N(13,3)");
    QList<Purchase> out;
    while (q->next())
        out.append({d.fromSql(date, q->value(0)).toDate(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                    q->value(4).toString(), q->value(5).toString(), d.fromSql(price, q->value(6)).value<store::Decimal>(),
                    d.fromSql(qty, q->value(7)).value<store::Decimal>()});
    return out;
}

store::ViewDef customerBrowseSet()
{
    // Built once: the customer screen hands it over at every click of its browse button.
    static const store::ViewDef set = store::ViewBuilder("st", "ctm_brs", "st.ctm").allFieldsOf(schema::MakeTable_CTM()).build();
    return set;
}

} // namespace vn::masters
