/*
 * Holds one patient's details as both the search form and its result. search() uses the number
 * alone if there is one, else it turns the other fields into criteria through matches(); a single
 * hit is loaded by choose() and fill(), while several are returned for the caller to pick from and
 * pass to choose(). quickAdd() stores the same details as a new patient inside a transaction.
 * Store failures travel as a Status, whereas refusals such as a number already in use come back as
 * message texts in a successful result.
 */
#include "clinic/patientpanel.h"

#include "core/changelog.h"
#include "core/cp950.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "masters/customers.h"
#include "schema/st.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/transaction.h"

namespace vn::clinic {

using store::Result;
using store::Status;

namespace {

// detailsOf reads these columns by position and quickAdd lists its placeholders in the same order,
// so a change here has to be made in all three places.
const QString kColumns = QStringLiteral("ctmno, ctmname, birthdate, sex, idno, tel1, mobtel, addressc, allergy, bltype");

PatientDetails detailsOf(const QSqlQuery& q)
{
    PatientDetails d;
    d.ctmno = q.value(0).toString();
    d.ctmname = q.value(1).toString();
    // An empty or unreadable stored text gives an invalid date, which the rest of the panel treats
    // as no birth date.
    d.birthdate = QDate::fromString(q.value(2).toString(), Qt::ISODate);
    d.sex = q.value(3).toInt();
    d.idno = q.value(4).toString();
    d.tel1 = q.value(5).toString();
    d.mobtel = q.value(6).toString();
    d.addressc = q.value(7).toString();
    d.allergy = q.value(8).toString();
    d.bltype = q.value(9).toString();
    return d;
}

} // namespace

// Texts of blanks count as empty, so the ten spaces that choose() puts into ctmno do not make a
// search condition. Sex 0 means none entered.
bool PatientDetails::isEmpty() const
{
    for (const QString* t : {&ctmno, &ctmname, &idno, &tel1, &mobtel, &addressc, &allergy, &bltype})
        if (!t->trimmed().isEmpty())
            return false;
    return !birthdate.isValid() && sex == 0;
}

const QStringList& bloodTypes()
{
    static const QStringList list = QStringLiteral("A,B,AB,O,RH-,RH+,其他").split(u',');
    return list;
}

// Answers false when no row has the number and leaves the details as they were; they are replaced
// only after a row is read. Should several rows share the number, the lowest _rid is taken.
Result<bool> PatientPanel::fill(const QString& ctmno)
{
    auto q = m_st.exec(QStringLiteral("SELECT %1 FROM st.ctm WHERE ctmno = :n ORDER BY _rid LIMIT 1").arg(kColumns),
                       {{QStringLiteral("n"), ctmno.trimmed()}});
    if (!q)
        return q.status();
    if (!q->next())
        return false;
    details = detailsOf(*q);
    return true;
}

Result<PanelSearch> PatientPanel::search()
{
    PanelSearch out;
    if (details.isEmpty()) {
        out.message = QStringLiteral("S 未輸入查詢條件！");
        return out;
    }
    // Once a number is given, the other fields play no part in the search. With 0012, 123 and 125
    // stored, typing 12 finds 123; if 12 itself is stored, the CASE sorts it first.
    const QString number = details.ctmno.trimmed();
    if (!number.isEmpty()) {
        // An exact number wins; else the lowest number beginning with it.
        auto q = m_st.exec(QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno = :n OR %1 ORDER BY CASE WHEN ctmno = :n THEN 0 ELSE 1 END, ctmno LIMIT 1")
                               .arg(m_st.dialect().beginsWithSql(QStringLiteral("ctmno"), QStringLiteral(":n"))),
                           {{QStringLiteral("n"), number}});
        if (!q)
            return q.status();
        if (!q->next()) {
            out.message = QStringLiteral("S 無此病歷編號!");
            return out;
        }
        const QString found = q->value(0).toString();
        // Loads the full number found, so a typed beginning is replaced along with the other
        // details.
        if (auto f = fill(found); !f)
            return f.status();
        out.outcome = PanelSearch::Outcome::Filled;
        return out;
    }
    const framework::MatchSet set = matches();
    // The condition text and its bound values come from the same MatchSet and have to be used
    // together, since the named placeholders in one are the keys of the other.
    auto q = m_st.exec(QStringLiteral("SELECT ctmno FROM st.ctm WHERE %1 ORDER BY ctmno").arg(set.view.where), set.values);
    if (!q)
        return q.status();
    while (q->next())
        out.candidates.append(q->value(0).toString());
    if (out.candidates.isEmpty()) {
        out.message = QStringLiteral("S查無資料");
        return out;
    }
    if (out.candidates.size() == 1) {
        if (auto s = choose(out.candidates.first()); !s)
            return s;
        out.outcome = PanelSearch::Outcome::Filled;
        return out;
    }
    out.outcome = PanelSearch::Outcome::Choose;
    return out;
}

// Leaves out ctmno, which search() has dealt with before it calls this. Address and allergy are
// the two fields added with `contains` set.
framework::MatchSet PatientPanel::matches() const
{
    framework::MatchCriteria c{m_st.dialect(), QStringLiteral("ctm"), {}, {}};
    struct Text { const QString& value; const char* field; bool contains; };
    for (const Text& t : {Text{details.ctmname, "ctmname", false}, Text{details.idno, "idno", false}, Text{details.tel1, "tel1", false},
                          Text{details.mobtel, "mobtel", false}, Text{details.addressc, "addressc", true},
                          Text{details.allergy, "allergy", true}, Text{details.bltype, "bltype", false}})
        c.add(QLatin1String(t.field), core::rtrim(t.value), t.contains);
    if (details.birthdate.isValid()) {
        c.where.append(QStringLiteral("ctm.birthdate = :crit_birthdate"));
        c.values.insert(QStringLiteral("crit_birthdate"), details.birthdate.toString(Qt::ISODate));
    }
    // Values other than 1 and 2 add no condition on sex.
    if (details.sex == 1 || details.sex == 2) {
        c.where.append(QStringLiteral("ctm.sex = :crit_sex"));
        c.values.insert(QStringLiteral("crit_sex"), details.sex);
    }
    store::ViewDef view = store::ViewBuilder("st", "ctm_matches", "st.ctm").allFieldsOf(schema::MakeTable_CTM()).orderBy("ctmno").build();
    return c.over(view);
}

// A blank choice resets only the number and keeps the other details. Otherwise the details are
// loaded and ctmno is then set to the text passed in, even when fill() found no row.
Status PatientPanel::choose(const QString& ctmno)
{
    if (ctmno.trimmed().isEmpty()) {
        details.ctmno = QString(10, u' ');
        return Status::ok();
    }
    auto f = fill(ctmno);
    if (!f)
        return f.status();
    details.ctmno = ctmno;
    return Status::ok();
}

Result<QString> PatientPanel::quickAdd()
{
    store::Transaction tx(m_st);
    if (!tx)
        return tx.status();
    // The lock comes before the number is taken and checked, so that another session cannot insert
    // the same number between the count and the insert.
    if (auto s = m_st.lockTables({QStringLiteral("st.ctm")}); !s)
        return s;
    QString number = core::rtrim(details.ctmno).trimmed();
    if (number.isEmpty()) {
        // A blank number is accepted only when automatic numbering is on; otherwise the user has
        // to type one.
        if (!masters::automaticNumbers(m_g))
            return QStringLiteral("S 病歷編號不可空白！");
        auto n = masters::nextCustomerNumber(m_st, m_g, store::NumberStep::Take);
        if (!n)
            return n.status();
        number = n->trimmed();
    }
    auto held = m_st.scalar(QStringLiteral("SELECT count(*) FROM st.ctm WHERE ctmno = :n"), {{QStringLiteral("n"), number}});
    if (!held)
        return held.status();
    if (held->toInt() > 0)
        return QStringLiteral("S 此病歷編號已存在！");
    // Widths count CP950 bytes, two for a Chinese character, so 50 leaves room for 25 of them in a
    // name. Trimming after the cut also removes blanks left at the new end. Allergy is trimmed but
    // not cut.
    auto cut = [](const QString& v, int w) { return core::rtrim(core::leftCp950(v, w)); };
    const QVariantMap p = {
        {QStringLiteral("ctmno"), cut(number, 10)},
        {QStringLiteral("ctmname"), cut(details.ctmname, 50)},
        {QStringLiteral("birthdate"), details.birthdate.isValid() ? details.birthdate.toString(Qt::ISODate) : QString()},
        {QStringLiteral("sex"), details.sex},
        {QStringLiteral("idno"), cut(details.idno, 10)},
        {QStringLiteral("tel1"), cut(details.tel1, 20)},
        {QStringLiteral("mobtel"), cut(details.mobtel, 20)},
        {QStringLiteral("addressc"), cut(details.addressc, 60)},
        {QStringLiteral("allergy"), core::rtrim(details.allergy)},
        {QStringLiteral("bltype"), cut(details.bltype, 4)},
    };
    if (auto s = m_st.run(QStringLiteral("INSERT INTO st.ctm (%1) VALUES (:ctmno, :ctmname, :birthdate, :sex, :idno, :tel1, :mobtel, :addressc, :allergy, :bltype)")
                              .arg(kColumns),
                          p);
        !s)
        return s;
    if (auto s = tx.commit(); !s)
        return s;
    // Set only after the commit, so the panel shows the number as stored, including one assigned
    // automatically, and keeps its old one if the insert or commit fails.
    details.ctmno = p.value(QStringLiteral("ctmno")).toString();
    // The log entry also waits for the commit, so it is written only for a patient who was really
    // stored, and only with the setting at "1" and a change log present.
    if (m_g.getmark(core::m104_changelog, 1) == u"1" && core::changeLogExists(m_g))
        core::insertlog(m_g, QStringLiteral("看診櫃台"), details.ctmno, QStringLiteral("病歷新增"), QString());
    return QStringLiteral("S 病歷資料新增完畢！");
}

} // namespace vn::clinic
