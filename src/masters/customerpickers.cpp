/*
 * Finds a customer number, either typed directly or searched for by other details. CtmSfmt::ok
 * turns its boxes into criteria, customerMatches makes a match set of them, and the number of
 * matches decides whether the answer is noCustomer, the single key or a pick from the list opened
 * by chooseCustomer. The answer travels in cCtmno and is copied to pkeyvalue before release.
 * registerCustomerPickers makes the windows available to the rest of the program by name.
 */
#include "masters/customerpickers.h"

#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "framework/uiroutines.h"
#include "schema/st.h"
#include "store/store.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::masters {

using framework::PickerColumn;

namespace {

const QList<PickerColumn> kSeekColumns = {
    {"ctmno", "客戶代號"}, {"ctmname", "客  戶  名  稱"}, {"outside", "*"}, {"attention", "聯 絡 人"},
    {"tel1", "電     話"}, {"mobtel", "行  動"}, {"fax1", "傳  真"}, {"addressc", "公  司  地  址"},
};

// The factories in registerCustomerPickers keep the address of this list and of the next one, so
// both must live as long as the registry can open windows.
const QList<PickerColumn> kListColumns = {
    {"ctmno", "客戶代號"},     {"ctmname", "客  戶  名  稱"}, {"tel1", "電      話"},     {"mobtel", "行動電話"},
    {"idno", "身份證號"},      {"addressc", "公  司  地  址"}, {"addresss", "送 貨 地 址 1"}, {"addresss2", "送 貨 地 址 2"},
    {"addresss3", "送 貨 地 址 3"}, {"addressr", "發票地址"},    {"tel2", "電話二"},        {"fax1", "傳真一"},
    {"fax2", "傳真二"},
};

// The idno column is headed 統一編號 here but 身份證號 in kListColumns; both show the same field.
const QList<PickerColumn> kSalesListColumns = {
    {"ctmno", "客戶代號"}, {"ctmname", "客  戶  名  稱"}, {"tel1", "電      話"}, {"idno", "統一編號"},
    {"addressc", "公  司  地  址"}, {"addresss", "送 貨 地 址 1"}, {"addresss2", "送 貨 地 址 2"}, {"addresss3", "送 貨 地 址 3"},
};

} // namespace

framework::MatchSet customerMatches(const store::Dialect& d, const CustomerCriteria& c)
{
    framework::MatchCriteria criteria{d, QStringLiteral("ctm"), {}, {}};
    criteria.add(QStringLiteral("idno"), c.idno, true);
    criteria.add(QStringLiteral("tel1"), c.tel1, true);
    criteria.add(QStringLiteral("mobtel"), c.mobtel, true);
    criteria.add(QStringLiteral("ctmname"), c.ctmname, true);
    criteria.add(QStringLiteral("addressc"), c.addressc, true);
    criteria.add(QStringLiteral("cardno"), c.cardno, false);
    // The view takes all fields because the list windows show columns that are no criteria, such
    // as tel2 and fax1.
    store::ViewDef view = store::ViewBuilder("st", "ctm_matches", "st.ctm").allFieldsOf(schema::MakeTable_CTM()).orderBy("ctmno").build();
    return criteria.over(view);
}

QString chooseCustomer(framework::StdForms& caller, const framework::MatchSet& set, const QString& window)
{
    const QString key = framework::openMatchList(caller, window, set).toString();
    // A blank key and the word NOSHOW both count as no choice; any other key is returned
    // untrimmed, with its padding.
    return key.trimmed().isEmpty() || key == u"NOSHOW" ? noCustomer() : key;
}

store::Status Showinit(framework::StdForms& picker, const QString& key, int top, int left)
{
    return framework::restartPicker(picker, QStringLiteral("ctm_sv"), key, top, left);
}

// ---- the query window ----------------------------------------------------------

CtmSfmt::CtmSfmt(framework::FormEnv& env) : StdForms(env)
{
    setWindowTitle(QStringLiteral("客戶主檔查詢視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QGridLayout(this);
    auto* numberBox = new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("客戶代號"));
    m_number = numberBox->text1();
    layout->addWidget(numberBox, 0, 0, 1, 2);
    const QList<std::pair<const char*, const char*>> boxes = {
        {"idno", "身份證號"}, {"tel1", "電        話"}, {"mobtel", "行　　動"},
        {"ctmname", "客戶名稱"}, {"addressc", "公司地址"}, {"cardno", "卡　　號"},
    };
    // Box lengths count bytes, as the fields do.
    const QList<int> lengths{8, 20, 50, 60, 60, 30};
    // The counter numbers the box name, picks the byte limit and places the box: row 4 is getkey4,
    // ctmname, with lengths[3] = 60. The limit must be set before addWidget, which advances the
    // counter. After six boxes it is 7, the row of the buttons.
    int row = 1;
    for (auto [field, caption] : boxes) {
        auto* box = new framework::GetKey(QStringLiteral("getkey") + QString::number(row), this, QString::fromUtf8(caption));
        framework::limitBytes(box->text1(), lengths.value(row - 1));
        layout->addWidget(box, row++, 0, 1, 2);
        m_boxes.append({QString::fromLatin1(field), box->text1()});
        connect(box->text1(), &QLineEdit::textChanged, this, &CtmSfmt::criterionChanged);
    }
    connect(m_number, &QLineEdit::textChanged, this, &CtmSfmt::numberChanged);
    auto* okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("command1"));
    okButton->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    auto* cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("command2"));
    cancelButton->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    layout->addWidget(okButton, row, 0);
    layout->addWidget(cancelButton, row, 1);
    connect(okButton, &QPushButton::clicked, this, &CtmSfmt::ok);
    connect(cancelButton, &QPushButton::clicked, this, &CtmSfmt::cancel);
    // Editing mode, so that the boxes take input.
    pcondflag = framework::ScreenMode::Editing;
    pgetkey = QStringLiteral("form1.fgetkey1.text1");
}

// Gives nullptr for a field without a box. The ok method uses the result unchecked, so the names
// it asks for must stay in the constructor's list.
framework::EntryEdit* CtmSfmt::box(const QString& field) const
{
    for (const auto& [name, edit] : m_boxes)
        if (name == field)
            return edit;
    return nullptr;
}

// A number that is more than blanks disables the criteria boxes except cardno; emptying it enables
// them again.
void CtmSfmt::numberChanged()
{
    const bool blank = m_number->text().trimmed().isEmpty();
    for (const auto& [name, edit] : m_boxes)
        if (name != u"cardno")
            edit->setEnabled(blank);
}

// The reverse lock: one box with more than blanks disables the number, and clearing the last one
// frees it. The loop has to visit every box, since it also enables each. Changing the enabled
// state emits no textChanged, so the two handlers do not set each other off.
void CtmSfmt::criterionChanged()
{
    bool any = false;
    for (const auto& [name, edit] : m_boxes) {
        any = any || !edit->text().trimmed().isEmpty();
        edit->setEnabled(true);
    }
    m_number->setEnabled(!any);
}

void CtmSfmt::ok()
{
    const QString typed = m_number->text();
    if (!typed.trimmed().isEmpty()) {
        // A typed number takes precedence over the boxes and is answered as typed, without being
        // looked up here.
        cCtmno = typed;
    } else {
        // The values are matched by position and are all strings, so a swapped pair would still
        // compile and search the wrong fields.
        CustomerCriteria c{box("idno")->text(), box("tel1")->text(), box("mobtel")->text(),
                           box("ctmname")->text(), box("addressc")->text(), box("cardno")->text()};
        const framework::MatchSet set = customerMatches(env().store.dialect(), c);
        auto n = framework::countOf(env().store, set);
        // On a failed query the method returns before release, so the window stays open with its
        // boxes as typed.
        if (!showFailure(n.status()))
            return;
        if (*n == 0) {
            cCtmno = noCustomer();
        } else if (*n == 1) {
            auto first = framework::firstKeyOf(env().store, set, QStringLiteral("ctmno"));
            if (!showFailure(first.status()))
                return;
            cCtmno = *first;
        } else {
            // Leaving the list without a choice gives noCustomer, and this window still closes
            // with that answer.
            cCtmno = chooseCustomer(*this, set);
        }
    }
    pkeyvalue = cCtmno;
    release();
}

// Answers whatever cCtmno already holds; the boxes are not read.
void CtmSfmt::cancel()
{
    pkeyvalue = cCtmno;
    release();
}

void registerCustomerPickers(framework::ScreenRegistry& registry)
{
    // OK on an empty list hands back a blank number.
    registry.add(QStringLiteral("seekctm"), [](framework::FormEnv& e) -> std::unique_ptr<framework::StdForms> {
        return framework::pickerAnswering(std::make_unique<framework::PickerForm>(e, QStringLiteral("客戶查詢視窗"), QStringLiteral("ctm_sv"), kSeekColumns),
                               QString(10, u' '));
    });
    for (auto [name, columns] : {std::pair{"lookctm", &kListColumns}, std::pair{"lookcsales", &kSalesListColumns}})
        registry.addWithArguments(QString::fromLatin1(name), [columns](framework::FormEnv& e, const QVariantList& args) {
            // The match set comes as a pointer in the first argument, so the opener must keep it
            // alive while the list uses it. Without arguments the window gets a null set.
            return std::make_unique<framework::MatchList>(e, QStringLiteral("客戶資料瀏覽視窗"),
                                               args.isEmpty() ? nullptr : args.first().value<const framework::MatchSet*>(), *columns, noCustomer());
        });
    registry.add(QStringLiteral("ctmsfmt"), [](framework::FormEnv& e) { return std::make_unique<CtmSfmt>(e); });
}

} // namespace vn::masters
