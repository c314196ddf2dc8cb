#include "reporting/adjust.h"

#include "reporting/exportscript.h"
#include "core/settingpositions.h"
#include "store/texts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vn::reporting {

namespace {

using Item = AdjustItem;
using Report = std::function<AdjustTarget(const AdjustState&)>;

const QString kReportItem = QStringLiteral("報表格式調整(Report)");
const QString kScreenItem = QStringLiteral("欄位名稱調整(Screen)");
const QString kExportItem = QStringLiteral("匯出程式調整(Export)");

Report fixed(const char* layout, bool label = false)
{
    const QString name = QString::fromLatin1(layout);
    return [name, label](const AdjustState&) { return AdjustTarget{name, label}; };
}

// Choice N opens the N-th layout.
Report byChoice(std::initializer_list<const char*> layouts)
{
    QStringList names;
    for (const char* l : layouts)
        names.append(QString::fromLatin1(l));
    return [names](const AdjustState& st) {
        return AdjustTarget{names.value(std::clamp(st.choice, 1, int(names.size())) - 1)};
    };
}

// A setting's character picks the layout; any other character the fallback.
Report bySetting(const char* string, int pos, QList<QPair<const char*, const char*>> map, const char* fallback)
{
    const QString k = QString::fromLatin1(string);
    return [k, pos, map, fallback](const AdjustState& st) {
        const QString v = st.g ? st.g->getNmark(k, pos, 1) : QString();
        for (const auto& [value, layout] : map)
            if (v == QLatin1String(value))
                return AdjustTarget{QString::fromLatin1(layout)};
        return AdjustTarget{QString::fromLatin1(fallback)};
    };
}

// Setting 3:253 "0" opens the standard layout, any other the alternative
// (its name with "2" appended).
Report byVariant(const char* layout)
{
    const QString name = QString::fromLatin1(layout);
    return [name](const AdjustState& st) {
        const bool standard = st.g && st.g->getNmark(QStringLiteral("3"), m3_253_rptvariant, 1) == u"0";
        return AdjustTarget{standard ? name : name + u'2'};
    };
}

AdjustDef reportWindow(const char* name, Report report, QStringList choices = {}, const char* choiceTitle = nullptr)
{
    AdjustDef d;
    d.name = QString::fromLatin1(name);
    d.caption = QStringLiteral("調整處理視窗");
    d.items = {{kReportItem, Item::Report}, {kScreenItem, Item::Screen}, {kExportItem, Item::Export}};
    d.report = std::move(report);
    d.choices = std::move(choices);
    if (choiceTitle)
        d.choiceTitle = QString::fromUtf8(choiceTitle);
    return d;
}

AdjustDef screenOnly(const char* name, const char* caption)
{
    AdjustDef d;
    d.name = QString::fromLatin1(name);
    d.caption = QString::fromUtf8(caption);
    d.items = {{kScreenItem, Item::Screen}, {kScreenItem, Item::Screen}};
    d.passesArgument = false;
    return d;
}

AdjustDef dataEntry(const char* name, const char* caption, const char* reportCaption, Report report)
{
    AdjustDef d;
    d.name = QString::fromLatin1(name);
    d.caption = QString::fromUtf8(caption);
    d.items = {{QString::fromUtf8(reportCaption), Item::Report}, {kScreenItem, Item::Screen}};
    d.report = std::move(report);
    d.passesArgument = false;
    return d;
}

AdjustDef documentPrint(const char* name, const char* host)
{
    AdjustDef d;
    d.name = QString::fromLatin1(name);
    d.caption = QStringLiteral("調整劃面");
    d.host = QString::fromLatin1(host);
    d.items = {{kExportItem, Item::Export}, {kScreenItem, Item::Screen}};
    d.defaultItem = 2;
    d.passesArgument = false;
    return d;
}

std::vector<AdjustDef> buildTable()
{
    std::vector<AdjustDef> t;
    // Data-entry screens and document print windows.
    t.push_back(screenOnly("scr_ctm", "調整視窗"));
    t.push_back(screenOnly("scr_ckind", "調整視窗"));
    {
        AdjustDef sales = screenOnly("scr_sales", "員工資料調整劃面");
        sales.items.front().caption = QStringLiteral("欄位名稱調整");
        t.push_back(sales);
    }
    t.push_back(screenOnly("scr_goods", "調整視窗"));
    t.push_back(screenOnly("scr_sup", "調整視窗"));
    t.push_back(screenOnly("scr_quot", "調整視窗"));
    t.push_back(dataEntry("scr_outpback", "銷退單管理調整劃面", "銷退單格式調整(Report)",
                          bySetting("2", m2_163_sretfmt,
                                    {{"0", "rpoutbackfmt"}, {"1", "rpoutbackfmta5"}, {"2", "rpoutbackfmt300"},
                                     {"3", "rpoutbackfmts"}},
                                    "rpoutbackfmt")));
    t.push_back(dataEntry("scr_prepo", "請購單管理調整劃面", "請購單格式調整(Report)", fixed("rpprepo")));
    t.push_back(dataEntry("scr_input", "進貨單管理調整劃面", "進貨單格式調整(Report)",
                          bySetting("2", m2_164_purchfmt, {{"0", "rpinpfmt2"}, {"1", "rpinpfmta5"}}, "rpinpfmt300")));
    t.push_back(dataEntry("scr_inpback", "進退單管理調整劃面", "進退單格式調整(Report)",
                          bySetting("2", m2_165_pretfmt, {{"0", "rpibpfmt"}, {"1", "rpibpfmta5"}}, "rpibpfmt300")));
    t.push_back(screenOnly("scr_items", "會計科目管理調整劃面"));
    t.back().closePicture = QStringLiteral("vnquit.bmp");
    t.push_back(screenOnly("scr_cashacc", "調整視窗"));
    t.push_back(dataEntry("scr_model", "分錄設定調整劃面", "分錄設定調整(Report)", fixed("rpmodel")));
    t.back().closePicture = QStringLiteral("vnquit.bmp");
    // The sales forms' slip: the pre-printed style, else the format of main
    // setting 282 ("6" is the conversion-unit form's and opens nothing here).
    {
        const auto slip = [](bool conversionForm) -> Report {
            return [conversionForm](const AdjustState& st) {
                if (st.g && st.g->getmark(trade::m256_docstyle, 1) == u"2")
                    return AdjustTarget{QStringLiteral("rpoutfmt7s")};
                if (conversionForm)
                    return AdjustTarget{QStringLiteral("rpoutfmt7")};
                static const QList<QPair<QChar, const char*>> formats = {{u'2', "rpoutfmt8"},  {u'3', "rpoutfmts300"}, {u'4', "rpoutfmta5"},
                                                                        {u'5', "rpoutfmt7w"}, {u'6', ""},             {u'7', "rpoutfmth2"},
                                                                        {u'8', "rpoutfmt9"}};
                const QString v = st.g ? st.g->getmark(core::m282_slipfmt, 1) : QString();
                for (const auto& [value, layout] : formats)
                    if (v == value)
                        return AdjustTarget{QString::fromLatin1(layout)};
                return AdjustTarget{QStringLiteral("rpoutfmt7")};
            };
        };
        t.push_back(dataEntry("scr_output", "銷貨單管理調整劃面", "銷貨單格式調整(Report)", slip(false)));
        t.push_back(dataEntry("scr_output1", "銷貨單管理調整劃面", "銷貨單格式調整(Report)", slip(true)));
    }
    t.push_back(documentPrint("scr_poutput", "poutput"));
    t.push_back(documentPrint("scr_poutput1", "poutput1"));
    t.push_back(documentPrint("scr_poutpback", "poutpback"));

    // Report windows, first group.
    t.push_back(reportWindow("scr_pctm", byChoice({"rpctm", "rpctm1", "rpctm2"}),
                             {QStringLiteral("一般"), QStringLiteral("地址"), QStringLiteral("就診")}, "報表格式"));
    {
        static const QList<QPair<const char*, const char*>> goods = {
            {"rpgoods", "貨品基本資料表"}, {"rpgood1", "貨品規格表"}, {"rpgood2", "貨品包裝表"},
            {"rpgood3", "貨品圖片表"},     {"rpgood4", "貨品單價表"}, {"rpgood5", "貨品成本表"},
            {"rpgood6", "貨品成本圖片表"}};
        t.push_back(reportWindow(
            "scr_pgoods",
            [](const AdjustState& st) {
                const auto& g = goods[std::clamp(st.choice, 1, int(goods.size())) - 1];
                AdjustTarget target{QString::fromLatin1(g.first)};
                target.cPtype = QString::fromUtf8(g.second);
                return target;
            },
            {QStringLiteral("一般表格"), QStringLiteral("規格表"), QStringLiteral("包裝表"), QStringLiteral("圖片表"),
             QStringLiteral("單價表"), QStringLiteral("成本表"), QStringLiteral("圖片表(含成本)")}));
    }
    t.push_back(reportWindow("scr_psup", byChoice({"rpsup", "rpsup1", "rpsup2"}),
                             {QStringLiteral("一般"), QStringLiteral("地址"), QStringLiteral("Email")}));
    t.push_back(reportWindow("scr_pquot", byChoice({"rpquot", "rpquotf"}), {QStringLiteral("一般"), QStringLiteral("照片")}));
    t.push_back(reportWindow("scr_pitems", fixed("rpitems")));
    t.push_back(reportWindow("scr_pdayqc", fixed("rpdayqc")));
    t.push_back(reportWindow("scr_pctmitem", fixed("rpctmitem")));
    {
        AdjustDef d;
        d.name = QStringLiteral("scr_funstga");
        d.caption = QStringLiteral("調整處理視窗");
        d.items = {{kScreenItem, Item::Screen}, {kScreenItem, Item::None}};
        d.closePicture = QStringLiteral("vnquit.bmp");
        t.push_back(d);
    }
    t.push_back(reportWindow("scr_pdayos", fixed("rpdayOS")));
    t.push_back(reportWindow("scr_pdayoc", fixed("rpdayoc")));
    t.push_back(reportWindow("scr_pdayog", fixed("rpdayog")));
    t.push_back(reportWindow("scr_pctmtotc", fixed("rpctmtotc")));
    t.push_back(reportWindow("scr_pdayci", byChoice({"rpdayci", "rpdaycck"}), {QStringLiteral("一般"), QStringLiteral("票據")}));
    t.push_back(reportWindow("scr_pdcgpro", [](const AdjustState& st) {
        return AdjustTarget{st.checked ? QStringLiteral("rpdcgpro2") : QStringLiteral("rpdcgpro")};
    }));
    t.back().checkCaption = QStringLiteral("印成本");
    t.push_back(reportWindow("scr_pprofit", fixed("rpprofit")));
    t.push_back(reportWindow("scr_pdayob", fixed("rpdayob")));
    t.push_back(reportWindow("scr_psaltot1", byChoice({"rpsaltot1", "rpsaltot2"}),
                             {QStringLiteral("顯示成本"), QStringLiteral("不顯示成本")}));
    t.push_back(reportWindow("scr_pdayprepo", fixed("rpdayprepo")));
    t.push_back(reportWindow("scr_ptsupde", fixed("rptsupde")));
    t.push_back(screenOnly("scr_ctmreg", "調整視窗"));
    t.push_back(reportWindow("scr_pctmreg", fixed("rpctmreg")));
    t.push_back(reportWindow("scr_pdayctmreg", fixed("rpdayctmreg")));
    t.push_back(reportWindow("scr_pdayig", fixed("rpdayig")));
    t.push_back(reportWindow("scr_pdayib", fixed("rpdayib")));
    t.push_back(reportWindow("scr_pdayia", fixed("rpdayia")));
    t.push_back(reportWindow("scr_pgio", fixed("rpgio")));
    t.push_back(reportWindow("scr_pdaysis", byChoice({"rpdaysid", "rpdaysis", "rpdaysig", "rpdaysick"}),
                             {QStringLiteral("依日小計"), QStringLiteral("依廠商做小計"), QStringLiteral("一般"),
                              QStringLiteral("票據")}));
    t.push_back(reportWindow("scr_ptdayi", fixed("rptdayi")));

    // Report windows, second group.
    t.push_back(reportWindow("scr_pgsaftqty", fixed("rpgsaftqty")));
    t.push_back(reportWindow("scr_pmonthg", fixed("rpmonthg")));
    t.push_back(reportWindow("scr_pdgtot", byChoice({"rpdgtot", "rpdgtot1"}),
                             {QStringLiteral("貨品名稱"), QStringLiteral("貨品名稱+規格")}));
    t.push_back(reportWindow("scr_ppriacc", bySetting("3", m3_244_vchprint,
                                                      {{"0", "rpaccfmt"}, {"1", "rpaccform"}, {"2", "rpaccfmta5"},
                                                       {"3", "rpaccfmta4"}},
                                                      "rpaccfmt")));
    for (const char* n : {"pacc", "ptrial", "pditem", "passeta", "pincome", "passetb"}) {
        const QByteArray host(n);
        t.push_back(reportWindow(QByteArray("scr_" + host).constData(), byVariant(QByteArray("r" + host).constData())));
    }
    t.push_back(reportWindow("scr_pditem1", [](const AdjustState& st) {
        if (st.checked)
            return AdjustTarget{QStringLiteral("rpditem3")};
        return byVariant("rpditem")(st);
    }));
    t.back().checkCaption = QStringLiteral("依月份小計");
    t.push_back(reportWindow("scr_pgqty", fixed("rpgqty")));
    t.push_back(reportWindow("scr_pdgqty", byChoice({"rpdgqty", "rpdgqtyw", "rpdgqty2"}),
                             {QStringLiteral("庫存表"), QStringLiteral("重量表"), QStringLiteral("不印小計")}));
    t.push_back(reportWindow("scr_penvelop", fixed("rpenvelop")));
    t.push_back(reportWindow(
        "scr_plabelc",
        [](const AdjustState& st) {
            switch (st.choice) {
            case 2: return AdjustTarget{QStringLiteral("lplabelc"), true};
            case 3: return AdjustTarget{QStringLiteral("lplabelm"), true};
            case 4: return AdjustTarget{QStringLiteral("lplabelm1"), true};
            case 5: return AdjustTarget{QStringLiteral("rppost")};
            case 6: return AdjustTarget{QStringLiteral("plabelcset"), false, true};
            default: return AdjustTarget{QStringLiteral("lplabelt"), true};
            }
        },
        {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙"), QStringLiteral("自定標籤  "),
         QStringLiteral("制式標籤"), QStringLiteral("大宗郵件"), QStringLiteral("標籤機(Brother-QL-570)")}));
    t.back().notes = {QStringLiteral("1排(11*7.7)cm, 版面配置(11*7.7)cm"), QStringLiteral("1排(11*7.4)cm, 版面配置(11*7.4)cm"),
                      QStringLiteral("2排(10*3.8cm,前留1.8cm), 版面配置(A4)"),
                      QStringLiteral("1排(10.10*3.8)cm, 版面配置(10.10*3.8)cm"), QStringLiteral("A4")};
    t.push_back(reportWindow("scr_plabelg", fixed("lplabelg", true)));
    t.push_back(reportWindow("scr_psupitem", fixed("rpsupitem")));
    t.push_back(reportWindow("scr_pusermark", fixed("rpumark")));
    t.back().screenWithoutCompile = true;
    t.back().closePicture = QStringLiteral("vnquit.bmp");
    t.push_back(reportWindow("scr_psupde", fixed("rpsupde")));
    t.push_back(reportWindow("scr_psupde3", fixed("rpsupde3")));
    t.push_back(reportWindow("scr_pctmde", fixed("rpctmdel")));
    t.push_back(reportWindow("scr_pctmde3", fixed("rpctmde3")));
    // The customer cards and reports.
    t.push_back(reportWindow("scr_pmebcard", byChoice({"rpmebcard1", "rpmebcard2"}),
                             {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙")}));
    t.back().notes = {QStringLiteral("1排(9.5*5)cm, 版面配置(9.5*5)cm"), QStringLiteral("2排(9.5*5cm,前留1.8cm), 版面配置(A4)")};
    t.push_back(reportWindow("scr_pmebdi", byChoice({"rpmebdi1", "rpmebdi2"}),
                             {QStringLiteral("直式"), QStringLiteral("橫式")}));
    t.push_back(reportWindow("scr_pbirth", fixed("rpbirth")));
    t.push_back(reportWindow("scr_pctmenddate", fixed("rpctmenddate")));
    t.push_back(reportWindow("scr_pctmfirst", fixed("rpctmfirst")));
    t.push_back(reportWindow("scr_ptctmde1", byChoice({"rptctmde2", "rptctmde3"}),
                             {QStringLiteral("格式一"), QStringLiteral("格式二")}));
    // The purchasing documents' print windows.
    t.push_back(documentPrint("scr_pprepo", "pprepo"));
    t.push_back(documentPrint("scr_pinput", "pinput"));
    t.push_back(documentPrint("scr_pinpback", "pinpback"));
    // The warehouse transfers.
    t.push_back(screenOnly("scr_tran", "調整視窗"));
    t.push_back(reportWindow("scr_ptran", fixed("rptran")));
    t.push_back(reportWindow("scr_pdstno", fixed("rpdstno")));
    // The cash voucher print, the cash book and the closed years' windows.
    t.push_back(reportWindow("scr_pcashacc", bySetting("3", m3_244_vchprint,
                                                       {{"0", "rpcashaccfmt"}, {"1", "rpcashaccform"}, {"2", "rpcashaccfmtA5"},
                                                        {"3", "rpcashaccfmtA4"}},
                                                       "rpcashaccfmt")));
    t.push_back(reportWindow("scr_pcashlist", fixed("rpcashlist")));
    // The prepayment voucher print: its own layouts of 3:244, no screen item.
    t.push_back(reportWindow("scr_ppreoacc", bySetting("3", m3_244_vchprint,
                                                       {{"0", "rpaccfmt"}, {"1", "rpaccform"}, {"2", "rpaccfmt3"}, {"3", "rpaccform3"},
                                                        {"4", "rpaccfmt4"}, {"5", "rpaccform4"}},
                                                       "rpaccfmt")));
    t.back().items[1] = {kScreenItem, Item::None, true};
    // The journal voucher form's dialog: a print form outside "0" to "3" opens nothing.
    t.push_back(dataEntry("scr_acc", "傳票管理調整劃面", "傳票格式調整(Report)",
                          bySetting("3", m3_244_vchprint, {{"0", "rpaccfmt"}, {"1", "rpaccform"}, {"2", "rpaccfmta5"}, {"3", "rpaccfmta4"}}, "")));
    t.push_back(reportWindow("scr_pacch", fixed("rpacch")));
    t.push_back(reportWindow("scr_pditemh", fixed("rpditemh")));
    t.push_back(reportWindow("scr_pdmemo", fixed("rpdmemo")));
    t.push_back(screenOnly("scr_hacc", "調整視窗"));
    t.push_back(reportWindow("scr_phacc", fixed("rpaccfmt")));
    // The course catalogue: the course master, the package form and their print windows.
    {
        AdjustDef course = screenOnly("scr_course", "療程資料調整劃面");
        course.items.front().caption = QStringLiteral("欄位名稱調整");
        t.push_back(course);
    }
    t.push_back(screenOnly("scr_cobom", "調整視窗"));
    t.push_back(reportWindow("scr_pcourse", fixed("rpcourse")));
    t.push_back(reportWindow("scr_pcobom", fixed("rpcobom")));
    return t;
}

} // namespace

const std::vector<AdjustDef>& adjustDialogs()
{
    static const std::vector<AdjustDef> table = buildTable();
    return table;
}

const AdjustDef* findAdjustDialog(const QString& name)
{
    for (const auto& d : adjustDialogs())
        if (d.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

AdjustDef generalAdjustDialog(const QString& cAdjPrgname)
{
    AdjustDef d = screenOnly("scr_stdadj", "調整視窗");
    // The Screen item edits the script the toolbar named.
    d.name = cAdjPrgname.trimmed().toLower();
    return d;
}

AdjustPanel::AdjustPanel(ReportSession& s, AdjustDef def, const QString& argument, AdjustActions& actions,
                         QWidget* parent)
    : QWidget(parent), m_s(s), m_def(std::move(def)), m_actions(actions)
{
    setWindowTitle(m_def.caption);
    setArgument(argument);

    auto* lay = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("調  整  項  目"), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    lay->addWidget(title);
    auto* itemsBox = new QGroupBox(this);
    itemsBox->setObjectName(QStringLiteral("Opkey1"));
    auto* itemsLay = new QVBoxLayout(itemsBox);
    m_items = new QButtonGroup(this);
    for (int i = 0; i < int(m_def.items.size()); ++i) {
        auto* b = new QRadioButton(m_def.items[i].caption, itemsBox);
        m_items->addButton(b, i + 1);
        if (m_def.items[i].hidden)
            b->hide();
        itemsLay->addWidget(b);
    }
    lay->addWidget(itemsBox);
    if (!m_def.choices.isEmpty()) {
        auto* box = new QGroupBox(m_def.choiceTitle, this);
        box->setObjectName(QStringLiteral("Opkey2"));
        auto* boxLay = new QVBoxLayout(box);
        m_choices = new QButtonGroup(this);
        for (int i = 0; i < m_def.choices.size(); ++i) {
            auto* b = new QRadioButton(m_def.choices[i], box);
            m_choices->addButton(b, i + 1);
            auto* row = new QHBoxLayout;
            row->addWidget(b);
            if (i < m_def.notes.size())
                row->addWidget(new QLabel(m_def.notes[i], box));
            boxLay->addLayout(row);
        }
        lay->addWidget(box);
        setChoice(1);
    }
    if (!m_def.checkCaption.isEmpty()) {
        m_check = new QCheckBox(m_def.checkCaption, this);
        lay->addWidget(m_check);
    }
    const QDir pictures(s.pictureFolder());
    auto* ok = new QPushButton(QIcon(pictures.filePath(QStringLiteral("vnsure.bmp"))), QString(), this);
    ok->setObjectName(QStringLiteral("Scmdbtn1"));
    ok->setToolTip(store::uiText(m_s.globals().english(), "確定", "OK"));
    if (ok->icon().isNull())
        ok->setText(store::uiText(m_s.globals().english(), "確定", "OK"));
    auto* close = new QPushButton(QIcon(pictures.filePath(m_def.closePicture)), QString(), this);
    close->setObjectName(QStringLiteral("Scmdbtn2"));
    close->setToolTip(store::uiText(m_s.globals().english(), "結束", "Close"));
    if (close->icon().isNull())
        close->setText(store::uiText(m_s.globals().english(), "結束", "Close"));
    connect(ok, &QPushButton::clicked, this, &AdjustPanel::perform);
    connect(close, &QPushButton::clicked, this, &AdjustPanel::closeRequested);
    auto* buttons = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    if (QFileInfo::exists(pictures.filePath(QStringLiteral("vnwork.gif")))) {
        auto* movie = new QMovie(pictures.filePath(QStringLiteral("vnwork.gif")), QByteArray(), image);
        image->setMovie(movie);
        movie->start();
    }
    buttons->addWidget(image);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    lay->addLayout(buttons);
    setItem(m_def.defaultItem);
}

void AdjustPanel::setArgument(const QString& argument)
{
    m_pfuture2 = m_def.passesArgument ? argument.trimmed() : m_def.host;
}

int AdjustPanel::item() const { return m_items->checkedId(); }
void AdjustPanel::setItem(int value)
{
    if (auto* b = m_items->button(value))
        b->setChecked(true);
}
int AdjustPanel::choice() const { return m_choices ? std::max(1, m_choices->checkedId()) : 1; }
void AdjustPanel::setChoice(int value)
{
    if (m_choices)
        if (auto* b = m_choices->button(value))
            b->setChecked(true);
}
bool AdjustPanel::checked() const { return m_check && m_check->isChecked(); }
void AdjustPanel::setChecked(bool on)
{
    if (m_check)
        m_check->setChecked(on);
}

QString AdjustPanel::scriptPath(const QString& name) const
{
    const QString found = findScript(m_s.scriptFolder(), name);
    return found.isEmpty() ? QDir(m_s.scriptFolder()).filePath(name + QLatin1String(kScriptExtension)) : found;
}

QString AdjustPanel::screenScriptPath() const { return scriptPath(m_def.name); }
QString AdjustPanel::exportScriptPath() const { return scriptPath(QStringLiteral("ex_") + m_pfuture2); }

void AdjustPanel::editAndCompile(const QString& path, bool compile)
{
    if (compile)
        editAndCompileScript(m_s, m_actions, path);
    else
        m_actions.edit(m_s, path);
}

void editAndCompileScript(ReportSession& s, AdjustActions& actions, const QString& path)
{
    actions.edit(s, path);
    s.msgbox(QStringLiteral("S請按確定鈕開始編譯程式!"));
    // A script the user did not save is not there to compile.
    if (!QFileInfo::exists(path))
        return;
    if (auto st = compileScript(path, s.globals().english()); !st)
        s.msgbox(QStringLiteral("W") + st.message());
}

void AdjustPanel::perform()
{
    const int i = item();
    if (i < 1 || i > int(m_def.items.size()))
        return;
    // The path as the messages name it: the scripts folder of the program folder.
    auto shown = [this](const QString& path) {
        return QDir(m_s.globals().home).relativeFilePath(path);
    };
    switch (m_def.items[i - 1].item) {
    case AdjustItem::None: return;
    case AdjustItem::Report: {
        if (!m_def.report)
            return;
        AdjustState st{&m_s.globals(), choice(), checked()};
        const AdjustTarget target = m_def.report(st);
        if (target.name.isEmpty())
            return;
        if (target.script) {
            editAndCompile(scriptPath(target.name), true);
            return;
        }
        QString path = findLayoutFile(m_s.layoutFolder(), target.name);
        if (path.isEmpty())
            path = QDir(m_s.layoutFolder()).filePath(target.name + (target.label ? QStringLiteral(".vnl") : QStringLiteral(".vnr")));
        QVariantMap vars;
        if (!target.cPtype.isEmpty())
            vars.insert(QStringLiteral("cPtype"), target.cPtype);
        m_actions.design(m_s, path, vars);
        return;
    }
    case AdjustItem::Screen: {
        const QString path = screenScriptPath();
        if (!QFileInfo::exists(path)) {
            m_s.msgbox(QStringLiteral("S欄位名稱調整檔(") + shown(path) + QStringLiteral("),不存在"));
            return;
        }
        editAndCompile(path, !m_def.screenWithoutCompile);
        return;
    }
    case AdjustItem::Export: {
        const QString path = exportScriptPath();
        if (!QFileInfo::exists(path)) {
            m_s.msgbox(QStringLiteral("S匯出檔(") + shown(path) + QStringLiteral("),不存在"));
            return;
        }
        editAndCompile(path, true);
        return;
    }
    }
}

AdjustDialog::AdjustDialog(ReportSession& s, AdjustDef def, const QString& argument, AdjustActions& actions,
                           QWidget* parent)
    : QDialog(parent ? parent : s.parentWidget())
{
    setModal(true);
    // No close box: the dialog is left through its close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_panel = new AdjustPanel(s, std::move(def), argument, actions, this);
    setWindowTitle(m_panel->windowTitle());
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_panel);
    connect(m_panel, &AdjustPanel::closeRequested, this, &QDialog::accept);
}

bool openAdjustDialog(ReportSession& s, const QString& name, const QString& argument)
{
    const AdjustDef* def = findAdjustDialog(name);
    if (!def)
        return false;
    auto actions = desktopAdjustActions();
    AdjustDialog d(s, *def, argument, *actions);
    d.exec();
    return true;
}

} // namespace vn::reporting
