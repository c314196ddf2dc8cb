#include "accounting/entrymodels.h"

#include "core/numbering.h"
#include "store/documentset.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/viewwrite.h"

namespace vn::accounting {

using store::Result;
using store::Status;

namespace {

// A model is written whole: its header and lines are held for the save or
// delete, so two stations never interleave one model's lines.
Status holdModels(store::Store& st) { return st.lockTables({QStringLiteral("sg.model"), QStringLiteral("sg.modeli")}); }

Result<QByteArray> modelVersion(store::Store& st, const QString& modelno)
{
    return store::storedVersion(st, {{QStringLiteral("sg.model"), QStringLiteral("modelno")}, {QStringLiteral("sg.modeli"), QStringLiteral("modelno")}},
                                modelno.trimmed());
}

// Inside the transaction, the models held: the model is stored as it was read.
Status unchangedSinceRead(store::Store& st, const EntryModelEdit& model)
{
    auto now = modelVersion(st, model.modelno);
    if (!now)
        return now.status();
    return *now == model.readVersion ? Status::ok() : store::updateConflictStatus(st.english());
}

} // namespace

Result<QString> previewModelNumber(store::Store& st)
{
    return core::getmno(st, QStringLiteral("sg.tseqno"), QStringLiteral("modelno"), core::CounterUse::Preview, {});
}

Result<QString> saveModel(store::Store& st, EntryModelEdit& model, bool adding)
{
    QList<ModelLine> kept;
    for (const ModelLine& l : model.lines)
        if (!l.itemno.trimmed().isEmpty())
            kept.append(l);
    for (const ModelLine& l : kept) {
        auto known = st.scalar(QStringLiteral("SELECT count(*) FROM ga.items WHERE itemno = :i"),
                               {{QStringLiteral("i"), l.itemno.trimmed()}});
        if (!known)
            return known.status();
        if (known->toInt() == 0)
            return Result<QString>::fail(QStringLiteral("W") + store::uiText(st.english(), "此資料不在檔內", "This data is not on file") +
                                         u' ' + l.itemno.trimmed());
    }
    QString no = model.modelno.trimmed();
    if (adding) {
        auto taken = core::getmno(st, QStringLiteral("sg.tseqno"), QStringLiteral("modelno"), core::CounterUse::Take, {});
        if (!taken)
            return taken.status();
        no = *taken;
    }
    if (no.isEmpty())
        return Result<QString>::fail(store::uiText(st.english(), "S分錄代號不可空白", "SThe model number cannot be blank"));
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    if (auto s = holdModels(st); !s)
        return s;
    if (!adding)
        if (auto s = unchangedSinceRead(st, model); !s)
            return s;
    const QVariantMap m{{QStringLiteral("m"), no}};
    for (const char* sql : {"DELETE FROM sg.modeli WHERE modelno = :m", "DELETE FROM sg.model WHERE modelno = :m"})
        if (auto s = st.run(QLatin1String(sql), m); !s)
            return s;
    if (auto s = st.run(QStringLiteral("INSERT INTO sg.model (modelno, mname) VALUES (:m, :n)"),
                        {{QStringLiteral("m"), no}, {QStringLiteral("n"), model.mname.trimmed()}});
        !s)
        return s;
    for (const ModelLine& l : kept)
        if (auto s = st.run(QStringLiteral("INSERT INTO sg.modeli (modelno, line_no, itemno, dbno1, dbno2, smark, remark) "
                                           "VALUES (:m, :l, :i, :d, :c, :s, :r)"),
                            {{QStringLiteral("m"), no}, {QStringLiteral("l"), l.lineNo}, {QStringLiteral("i"), l.itemno.trimmed()},
                             {QStringLiteral("d"), l.debitCode}, {QStringLiteral("c"), l.creditCode},
                             {QStringLiteral("s"), l.partyAccount ? 1 : 0}, {QStringLiteral("r"), l.remark.trimmed()}});
            !s)
            return s;
    auto written = modelVersion(st, no);
    if (!written)
        return written.status();
    if (auto s = tx.commit(); !s)
        return s;
    model.modelno = no;
    model.lines = kept;
    model.readVersion = *written;
    return no;
}

Status deleteModel(store::Store& st, const EntryModelEdit& model)
{
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    if (auto s = holdModels(st); !s)
        return s;
    if (auto s = unchangedSinceRead(st, model); !s)
        return s;
    const QVariantMap m{{QStringLiteral("m"), model.modelno.trimmed()}};
    for (const char* sql : {"DELETE FROM sg.modeli WHERE modelno = :m", "DELETE FROM sg.model WHERE modelno = :m"})
        if (auto s = st.run(QLatin1String(sql), m); !s)
            return s;
    return tx.commit();
}

Result<EntryModelEdit> readModel(store::Store& st, const QString& modelno)
{
    const QVariantMap m{{QStringLiteral("m"), modelno.trimmed()}};
    // Noted before the rows are read: a save in between refuses the next edit.
    auto version = modelVersion(st, modelno);
    if (!version)
        return version.status();
    auto h = st.exec(QStringLiteral("SELECT modelno, mname FROM sg.model WHERE modelno = :m"), m);
    if (!h)
        return h.status();
    if (!h->next())
        return Result<EntryModelEdit>::fail(QStringLiteral("W") + store::uiText(st.english(), "此資料不在檔內", "This data is not on file"));
    EntryModelEdit out;
    out.readVersion = *version;
    out.modelno = h->value(0).toString().trimmed();
    out.mname = h->value(1).toString().trimmed();
    auto q = st.exec(QStringLiteral("SELECT line_no, itemno, dbno1, dbno2, smark, remark FROM sg.modeli WHERE modelno = :m ORDER BY line_no"), m);
    if (!q)
        return q.status();
    while (q->next()) {
        ModelLine l;
        l.lineNo = q->value(0).toInt();
        l.itemno = q->value(1).toString().trimmed();
        l.debitCode = q->value(2).toInt();
        l.creditCode = q->value(3).toInt();
        l.partyAccount = q->value(4).toInt() != 0;
        l.remark = q->value(5).toString().trimmed();
        out.lines.append(l);
    }
    return out;
}

Result<QStringList> modelNumbers(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT modelno FROM sg.model ORDER BY modelno"));
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out.append(q->value(0).toString().trimmed());
    return out;
}

} // namespace vn::accounting
