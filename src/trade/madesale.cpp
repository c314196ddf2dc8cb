#include "trade/madesale.h"

#include "core/numberingkinds.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/traderules.h"

namespace vn::trade {

using store::Result;
using store::Status;
using store::Store;

namespace {

// The header fields every line of a sale carries, as the sales form stamps them.
const char* const kStamped[] = {"tradedate", "ctmno", "curtype", "exrate"};

} // namespace

MadeSale::MadeSale(const core::Globals& g, store::DocumentKind kind) : m_g(g), m_kind(std::move(kind)) {}

Status MadeSale::numberFree(Store& st, const QString& tradeno) const
{
    auto inUse = st.scalar(QStringLiteral("SELECT COUNT(*) FROM st.outp WHERE tradeno = :t"), {{QStringLiteral("t"), tradeno}});
    if (!inUse)
        return inUse.status();
    if (inUse->toInt() > 0)
        return Status::fail(store::uiText(m_g.english(), "X 銷貨單號 %1 已存在", "X Sales document number %1 is in use").arg(tradeno));
    return Status::ok();
}

Result<QString> MadeSale::takeNumber(Store& st, const QDate& date) const
{
    if (st.transactionDepth() == 0)
        return Result<QString>::fail(QStringLiteral("MadeSale::takeNumber: outside a transaction"));
    auto next = core::nextDocumentNumber(st, m_g, kSaleKind.numbering, core::CounterUse::Take, date);
    if (!next)
        return next;
    const QString tradeno = next->trimmed();
    if (tradeno.isEmpty())
        return tradeno;
    if (Status s = numberFree(st, tradeno); !s)
        return s;
    return tradeno;
}

Status MadeSale::refusedPosted(Store& st, const QString& tradeno, bool deleting) const
{
    auto accno = st.scalar(QStringLiteral("SELECT MIN(accno) FROM st.outp WHERE tradeno = :t"), {{QStringLiteral("t"), tradeno}});
    if (!accno)
        return accno.status();
    const QString posted = accno->isNull() ? QString() : accno->toString().trimmed();
    if (posted.isEmpty())
        return Status::ok();
    return Status::fail(deleting ? store::uiText(m_g.english(), "X 銷貨單 %1 已拋轉傳票 %2,不可刪除",
                                                 "X Sales document %1 is posted in voucher %2; it cannot be deleted")
                                          .arg(tradeno, posted)
                                 : store::uiText(m_g.english(), "X 銷貨單 %1 已拋轉傳票 %2,不可修改",
                                                 "X Sales document %1 is posted in voucher %2; it cannot be changed")
                                          .arg(tradeno, posted));
}

Status MadeSale::write(Store& st, const QString& tradeno, const SaleSource& source) const
{
    QStringList fields{QStringLiteral("tradeno")}, values{QStringLiteral(":t")};
    for (const SaleSource::Field& f : source.header) {
        fields << QLatin1String(f.name);
        values << f.expression;
    }
    QVariantMap p = source.params;
    p.insert(QStringLiteral("t"), tradeno);
    if (Status s = st.run(QStringLiteral("INSERT INTO st.outp (%1) SELECT %2 FROM %3")
                              .arg(fields.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), source.from),
                          p);
        !s)
        return s;
    return writeLines(st, tradeno, source);
}

Status MadeSale::rewrite(Store& st, const QString& tradeno, const SaleSource& source, bool takeBack) const
{
    if (Status s = refusedPosted(st, tradeno, false); !s)
        return s;
    if (takeBack)
        if (Status s = this->takeBack(st, tradeno); !s)
            return s;
    QStringList sets;
    for (const SaleSource::Field& f : source.header)
        if (!f.newOnly)
            sets << QStringLiteral("%1 = (SELECT %2 FROM %3)").arg(QLatin1String(f.name), f.expression, source.from);
    QVariantMap p = source.params;
    p.insert(QStringLiteral("t"), tradeno);
    if (!sets.isEmpty())
        if (Status s = st.run(QStringLiteral("UPDATE st.outp SET %1 WHERE tradeno = :t").arg(sets.join(QStringLiteral(", "))), p); !s)
            return s;
    if (Status s = st.run(QStringLiteral("DELETE FROM st.opitem WHERE tradeno = :t"), {{QStringLiteral("t"), tradeno}}); !s)
        return s;
    return writeLines(st, tradeno, source);
}

Status MadeSale::takeBack(Store& st, const QString& tradeno) const
{
    return m_kind.effects ? m_kind.effects(st, tradeno, -1) : Status::ok();
}

Status MadeSale::drop(Store& st, const QString& tradeno, bool takenBack) const
{
    if (Status s = refusedPosted(st, tradeno, true); !s)
        return s;
    if (!takenBack)
        if (Status s = takeBack(st, tradeno); !s)
            return s;
    for (const char* table : {"st.opitem", "st.outp"})
        if (Status s = st.run(QStringLiteral("DELETE FROM %1 WHERE tradeno = :t").arg(QLatin1String(table)), {{QStringLiteral("t"), tradeno}}); !s)
            return s;
    return Status::ok();
}

// The lines under the stored header, stamped and costed, then the cost
// total, the open balance and the sale's effects.
Status MadeSale::writeLines(Store& st, const QString& tradeno, const SaleSource& source) const
{
    // The cost column is one of two fixed names, never taken from outside.
    const QString cost = m_g.getmark(m328_costbase, 1) == u"0" ? QStringLiteral("COALESCE(g.scost, 0)") : QStringLiteral("COALESCE(g.cost, 0)");
    QStringList fields{QStringLiteral("tradeno")}, stamped{QStringLiteral(":t")};
    for (const char* f : kStamped) {
        fields << QLatin1String(f);
        stamped << QStringLiteral("o.") + QLatin1String(f);
    }
    fields << QStringLiteral("cost");
    stamped << cost;
    QVariantMap p = source.params;
    p.insert(QStringLiteral("t"), tradeno);
    if (!source.lines.isEmpty()) {
        QStringList taken;
        for (const QString& f : source.lineFields)
            taken << QStringLiteral("b.") + f;
        if (Status s = st.run(QStringLiteral("INSERT INTO st.opitem (%1, %2) SELECT %3, %4 FROM (%5) b JOIN st.outp o ON o.tradeno = :t"
                                             " LEFT JOIN st.goods g ON g.goodno = b.goodno")
                                  .arg(fields.join(QStringLiteral(", ")), source.lineFields.join(QStringLiteral(", ")),
                                       stamped.join(QStringLiteral(", ")), taken.join(QStringLiteral(", ")), source.lines),
                              p);
            !s)
            return s;
    } else if (!source.lineRows.isEmpty()) {
        QStringList bound;
        for (const QString& f : source.lineFields)
            bound << QStringLiteral(":l_") + f;
        const QString sql = QStringLiteral("INSERT INTO st.opitem (%1, %2) SELECT %3, %4 FROM st.outp o LEFT JOIN st.goods g ON g.goodno = :l_goodno"
                                           " WHERE o.tradeno = :t")
                                .arg(fields.join(QStringLiteral(", ")), source.lineFields.join(QStringLiteral(", ")),
                                     stamped.join(QStringLiteral(", ")), bound.join(QStringLiteral(", ")));
        for (const QVariantMap& row : source.lineRows) {
            QVariantMap v{{QStringLiteral("t"), tradeno}};
            for (const QString& f : source.lineFields)
                v.insert(QStringLiteral("l_") + f, row.value(f));
            if (Status s = st.run(sql, v); !s)
                return s;
        }
    }
    if (Status s = closeWrittenSale(st, tradeno); !s)
        return s;
    return m_kind.effects ? m_kind.effects(st, tradeno, +1) : Status::ok();
}

} // namespace vn::trade
