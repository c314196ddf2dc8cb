#include "core/numberingkinds.h"

#include "core/settingpositions.h"
#include "store/texts.h"

namespace vn::core {

namespace {

const NumberingKind kKinds[] = {
    {"quot", ' ', m247_quotmode, ' ', m280_quotletter, true, "st.stseqno", "quoseqno", "st.quot", "quotno", nullptr},
    {"outp", ' ', m241_outpmode, ' ', m284_outpletter, true, "st.stseqno", "outseqno", "st.outp", "tradeno", "st.oseqno"},
    {"outback", ' ', m263_outbackmode, ' ', m283_outbackletter, true, "st.stseqno", "outbseqno", "st.outback", "tradeno", "st.obseqno"},
    {"cashin", ' ', m243_cashinmode, ' ', m285_cashinletter, true, "st.stseqno", "ocashseqno", "st.cashin", "cashino", "st.chiseqno"},
    {"prepo", ' ', m377_prepomode, ' ', m378_prepoletter, true, "st.stseqno", "ppseqno", "st.prepo", "prepono", nullptr},
    {"inp", ' ', m242_inpmode, ' ', m287_inpletter, true, "st.stseqno", "inpseqno", "st.inp", "tradeno", "st.iseqno", 'B'},
    {"inpback", ' ', m264_inpbackmode, ' ', m288_inpbackletter, true, "st.stseqno", "inpbseqno", "st.inpback", "tradeno", "st.ibseqno"},
    {"cashout", ' ', m244_cashoutmode, ' ', m289_cashoutletter, true, "st.stseqno", "icashseqno", "st.cashout", "cashino", nullptr},
    {"tran", '5', m5_209_tranmode, '5', m5_210_tranletter, true, "st.stseqno", "transeqno", "st.tran", "tradeno", nullptr},
    {"svevent", '5', m5_49_sveventmode, '5', m5_50_sveventletter, true, "cr.crseqno", "sveventno", "cr.svevent", "tradeno", "cr.sveseqno"},
    {"wkmsg", '5', m5_97_wkmsgmode, '5', m5_98_wkmsgletter, true, "cr.crseqno", "wkmsgno", "cr.wkmsg", "tradeno", "cr.crwkseqno"},
    {"visias", '5', m5_276_visiasmode, '5', m5_277_visiasletter, true, "rg.rgseqno", "visseqno", "rg.visias", "tradeno", nullptr},
    {"cash", '5', m5_156_cashmode, '5', m5_157_cashletter, true, "ga.seqno", "casseqno", "oi.cash", "tradeno", nullptr},
    {"ctm", '2', m2_361_ctmmode, '2', m2_362_ctmletter, false, "st.stseqno", "ctmseqno", "st.ctm", "ctmno", nullptr},
    {"course", '2', m2_365_coursemode, '2', m2_366_courseletter, true, "st.stseqno", "coseqno", "oi.course", "cono", nullptr},
    {"cosalc", '2', m2_367_cosalcmode, '2', m2_368_cosalcletter, true, "st.stseqno", "cosalcseqno", "oi.cosalc", "salcno", "oi.coseqno", 0, true},
    {"cooutp", '2', m2_363_cooutpmode, '2', m2_364_cooutpletter, true, "st.stseqno", "cooutpseqno", "oi.cooutp", "tradeno", "oi.cooutpseqno"},
    {"preout", '5', m5_149_preoutmode, '5', m5_150_preoutletter, false, "st.stseqno", "preoutseqno", nullptr, nullptr, "st.preoutseqno"},
    {"scbook", '5', m5_153_scbookmode, '5', m5_154_scbookletter, false, "st.stseqno", "scbookseqno", nullptr, nullptr, nullptr},
    {"ctmreg", '5', m5_274_ctmregmode, '5', m5_275_ctmregletter, true, "rg.rgseqno", "regseqno", "rg.ctmreg", "tradeno", nullptr},
    {"cgsample", '5', m5_278_cgsamplemode, '5', m5_279_cgsampleletter, false, "rg.rgseqno", "illseqno", nullptr, nullptr, nullptr},
};

QString mark(const Globals& g, char string, int pos)
{
    return string == ' ' ? g.getmark(pos, 1) : g.getNmark(QString(QLatin1Char(string)), pos, 1);
}

} // namespace

const NumberingKind* numberingKind(const QString& name)
{
    for (const auto& k : kKinds)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

QChar numberingMode(const Globals& g, const NumberingKind& kind)
{
    const QString m = mark(g, kind.modeString, kind.modePos);
    if (m == u"1")
        return u'1';
    if ((m == u"2" || m == u"3") && kind.datedTable)
        return m.at(0);
    if (kind.threeDigitYear && kind.datedTable && m.size() == 1 && m.at(0) > u'3')
        return u'3';
    return u'0';
}

store::Result<QString> nextDocumentNumber(store::Store& st, const Globals& g, const NumberingKind& kind, CounterUse use,
                                          const QDate& documentDate, const QString& previous)
{
    const QChar mode = numberingMode(g, kind);
    // A blank letter setting is a blank in the number.
    QString letter = mark(g, kind.letterString, kind.letterPos);
    if (letter.isEmpty())
        letter = QStringLiteral(" ");
    const QString table = QLatin1String(kind.counterTable);
    const QString field = QLatin1String(kind.counterField);
    switch (mode.unicode()) {
    case '1':
        return QString();
    case '2':
    case '3': {
        if (!documentDate.isValid())
            return store::Result<QString>::fail(store::uiText(g.english(), "日期未輸入", "The date is not entered"));
        const bool day = mode == u'2';
        if (day)
            letter.clear();
        else if (kind.monthLetter)
            letter = QString(QLatin1Char(kind.monthLetter));
        return getbotn(st, QLatin1String(kind.datedTable), QStringLiteral("seqno"), letter, use, previous,
                       periodPrefix(documentDate, mode, g.rocYears(), kind.threeDigitYear ? 3 : 2), day ? 2 : 4, day ? QStringLiteral("0") : QStringLiteral("1"));
    }
    default:
        if (kind.checked)
            return getbotno(st, table, field, letter, use, previous, QLatin1String(kind.documentTable), QLatin1String(kind.numberField));
        return getbotno2(st, table, field, letter, use, previous);
    }
}

} // namespace vn::core
