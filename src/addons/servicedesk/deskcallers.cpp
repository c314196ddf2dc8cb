/*
 * Searches the customer and supplier masters for a caller and writes what a call yields: a number
 * appended to a phone list, or a new master record. The functions take a PartyKind, which masterOf
 * turns into table, alias and column names, so one SQL text serves both masters. Both writes
 * follow one order: open a transaction, change the row, commit, then log. They show nothing
 * themselves; refusals and store errors go back as a Status for the calling window to display.
 */
#include "addons/servicedesk/deskcallers.h"

#include "core/changelog.h"
#include "core/settingpositions.h"
#include "masters/customers.h"
#include "schema/st.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/viewdef.h"

#include <QSqlQuery>

namespace vn::addons {

using store::Status;

namespace {

// Table and column names are spliced into SQL text, because identifiers can't be bound as
// parameters. They come from the literals in masterOf; what a user types goes in as bound values.
struct Master {
    const char* table;   // st.ctm
    const char* alias;   // ctm
    const char* code;    // ctmno
    const char* name;    // ctmname
};
Master masterOf(PartyKind kind)
{
    return kind == PartyKind::Customer ? Master{"st.ctm", "ctm", "ctmno", "ctmname"} : Master{"st.sup", "sup", "supno", "supname"};
}

QString text(const char* t) { return QString::fromUtf8(t); }

} // namespace

// A criterion of spaces counts as not given, the same trimmed test that callerMatches makes for
// each field. Past this check at least one condition is therefore added, and the joined WHERE text
// can't come out empty.
bool CallerCriteria::blank() const
{
    return code.trimmed().isEmpty() && name.trimmed().isEmpty() && tel.trimmed().isEmpty() && address.trimmed().isEmpty();
}

framework::MatchSet callerMatches(const store::Store& st, PartyKind kind, const CallerCriteria& c)
{
    const Master m = masterOf(kind);
    const QString a = QLatin1String(m.alias);
    framework::MatchSet set;
    set.view = store::ViewBuilder("st", kind == PartyKind::Customer ? "ctm_callers" : "sup_callers", QLatin1String(m.table))
                   .allFieldsOf(kind == PartyKind::Customer ? schema::MakeTable_CTM() : schema::MakeTable_SUP())
                   .orderBy(QLatin1String(m.code))
                   .build();
    if (c.blank()) {
        // A condition that is never true keeps the view usable while matching no row; without it,
        // blank criteria would leave the view unfiltered and list the whole master.
        set.view.where = QStringLiteral("1 = 0");
        return set;
    }
    const store::Dialect& d = st.dialect();
    QStringList where;
    if (!c.code.trimmed().isEmpty()) {
        where.append(a + u'.' + QLatin1String(m.code) + QStringLiteral(" = :crit_code"));
        // Values travel beside the view under the names used in its conditions, so a new criterion
        // needs both the condition and its entry here.
        set.values.insert(QStringLiteral("crit_code"), c.code.trimmed());
    }
    if (!c.name.trimmed().isEmpty()) {
        where.append(d.containsSql(a + u'.' + QLatin1String(m.name), QStringLiteral(":crit_name")));
        set.values.insert(QStringLiteral("crit_name"), c.name.trimmed());
    }
    if (!c.tel.trimmed().isEmpty()) {
        where.append(QStringLiteral("(%1 OR %2 OR %3)")
                         .arg(d.containsSql(a + QStringLiteral(".tel1"), QStringLiteral(":crit_tel")),
                              d.containsSql(a + QStringLiteral(".tel2"), QStringLiteral(":crit_tel")),
                              d.containsSql(a + QStringLiteral(".tellist"), QStringLiteral(":crit_tel"))));
        // One bound value serves the three telephone comparisons. They are bracketed as a single
        // OR group, so that the AND joining the criteria applies to the group as a whole.
        set.values.insert(QStringLiteral("crit_tel"), c.tel.trimmed());
    }
    if (!c.address.trimmed().isEmpty()) {
        where.append(d.containsSql(a + QStringLiteral(".addressc"), QStringLiteral(":crit_addr")));
        set.values.insert(QStringLiteral("crit_addr"), c.address.trimmed());
    }
    set.view.where = where.join(QStringLiteral(" AND "));
    return set;
}

QString notFoundForPhoneList(PartyKind kind)
{
    return kind == PartyKind::Customer ? text("S 找不到任何客戶可以加入電話群組") : text("S 找不到任何廠商可以加入電話群組");
}

QString nothingForPhoneList() { return text("S 未輸入客戶或廠商資料,故無法加入電話群組"); }

Status addToPhoneList(store::Store& st, const core::Globals& g, PartyKind kind, const QString& code, const QString& number)
{
    const Master m = masterOf(kind);
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // The subselect narrows the update to the lowest _rid, so a code held by two records changes
    // one of them. The comma goes in with the number: a list "111," given " 222 " becomes
    // "111,222,".
    auto n = st.runCounted(QStringLiteral("UPDATE %1 SET tellist = trim(tellist) || :n WHERE _rid = (SELECT min(_rid) FROM %1 WHERE %2 = :c)")
                               .arg(QLatin1String(m.table), QLatin1String(m.code)),
                           {{QStringLiteral("n"), QString(number.trimmed() + u',')}, {QStringLiteral("c"), code.trimmed()}});
    if (!n)
        return n.status();
    // Zero rows changed means the code is not on file, and the method leaves before the commit.
    // The message constant starts with "S", which is cut off here because the window puts "S " in
    // front of what it gets back.
    if (*n == 0 || code.trimmed().isEmpty())
        return Status::fail(notFoundForPhoneList(kind).mid(1).trimmed());
    if (Status s = tx.commit(); !s)
        return s;
    // Logged after the commit, so an append that failed leaves no entry.
    core::insertlog(g, QStringLiteral("tunknow"), code.trimmed(), QStringLiteral("加入電話群組"), QStringLiteral("1"));
    return Status::ok();
}

framework::MenuPosition masterFunction(PartyKind kind) { return kind == PartyKind::Customer ? framework::MenuPosition{6, 1} : framework::MenuPosition{6, 2}; }

Status addCaller(store::Store& st, const core::Globals& g, const NewCaller& c)
{
    const Master m = masterOf(c.kind);
    const bool customer = c.kind == PartyKind::Customer;
    if (c.code.trimmed().isEmpty())
        return Status::fail(customer ? text("客戶代號不可空白") : text("廠商代號不可空白"));
    // The master's own add right, as its form would ask.
    if (g.getmark(core::m40_password, 1) == u"1") {
        const framework::MenuPosition f = masterFunction(c.kind);
        const QString right = core::functionRight(g, f.pad, f.bar);
        // Either of the first two characters being "0" refuses: "01" fails on the first, "10" on
        // the second, while "11" goes on.
        if (right.startsWith(u'0') || (right.size() > 1 && right.at(1) == u'0'))
            return Status::fail(text("您沒有新增資料的權限"));
    }
    const store::TableDef* table = st.catalog().table(QLatin1String(m.table));
    if (!table)
        return Status::fail(QLatin1String(m.table));
    // The number that actually rang wins over the typed one: incoming "0223" with typed "0911"
    // stores "0223" in tel1, and "0911" is stored when incoming is blank.
    const QString tel = c.incoming.trimmed().isEmpty() ? c.tel.trimmed() : c.incoming.trimmed();
    QVariantMap values;
    values.insert(QLatin1String(m.code), c.code.trimmed());
    values.insert(QLatin1String(m.name), c.name.trimmed());
    values.insert(QStringLiteral("tel1"), tel);
    values.insert(QStringLiteral("addressc"), c.address.trimmed());
    QStringList names, params;
    QVariantMap p;
    // Column names and placeholders grow in the same pass, so both lists stay in step. Each value
    // is coerced by its catalog field before the transaction opens; an unknown field or an
    // unacceptable value ends the method with nothing written.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const store::FieldDef* f = table->field(it.key());
        if (!f)
            return Status::fail(it.key());
        auto v = f->coerce(it.value(), st.english());
        if (!v)
            return v.status();
        names.append(f->name);
        params.append(u':' + f->name);
        p.insert(f->name, st.dialect().toSql(*f, *v));
    }
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // Counted inside the insert's transaction, so that check and insert belong to one unit of
    // work. An existing code is refused with a hint to use the phone list button instead of being
    // overwritten.
    auto stored = st.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :c").arg(QLatin1String(m.table), QLatin1String(m.code)),
                            {{QStringLiteral("c"), c.code.trimmed()}});
    if (!stored)
        return stored.status();
    if (stored->toInt() > 0)
        return Status::fail(customer ? text("此客戶已存在,請改點加入電話群組") : text("此廠商已存在,請改點加入電話群組"));
    if (Status s = st.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(m.table), names.join(u','), params.join(u',')), p); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    core::insertlog(g, QStringLiteral("tunknow"), c.code.trimmed(), customer ? QStringLiteral("新增客戶") : QStringLiteral("新增廠商"),
                    QStringLiteral("1"));
    return Status::ok();
}

// With several records on one code the lowest _rid supplies the numbers. A code not on file gives
// an empty list, not a failure, so callers must tell the two apart. The column order of the SELECT
// matches the argument order of dialList.
store::Result<QStringList> numbersOf(store::Store& st, PartyKind kind, const QString& code)
{
    const Master m = masterOf(kind);
    auto q = st.exec(QStringLiteral("SELECT tel1, tel2, mobtel, tellist FROM %1 WHERE %2 = :c ORDER BY _rid").arg(QLatin1String(m.table), QLatin1String(m.code)),
                     {{QStringLiteral("c"), code.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return QStringList();
    return masters::dialList(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString());
}

} // namespace vn::addons
