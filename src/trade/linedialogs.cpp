/*
 * Builds four small modal-style windows that each return one value to the caller through
 * `pkeyvalue`, set before `release()` closes them. A constructor lays out the widgets,
 * `afterStart` then takes the caller's arguments or sets the mode, and the buttons lead to a
 * method that answers or cancels. Three of the windows preset their cancelled answer in the
 * constructor; the picture window sets an answer only on leaving while adding or editing. The
 * customer query either lists matches from a view built here or asks `queryCustomers` for one
 * code. `registerLineDialogs` ties the windows to the names they are opened by.
 */
#include "trade/linedialogs.h"

#include "core/cp950.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/getimage.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "masters/customerpickers.h"
#include "schema/st.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/viewdef.h"
#include "trade/dialogparts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::trade {

using store::Result;
using store::uiText;


// ---- lookunchg ------------------------------------------------------------------------

QVariantList unitChoicesArgument(const QList<TradeDocument::UnitChoice>& choices)
{
    // The map keys must be the ones `UnitChoiceList::afterStart` reads. A key that differs arrives
    // there as an empty value, with no error.
    QVariantList out;
    for (const auto& c : choices)
        out << QVariantMap{{QStringLiteral("pquan2"), c.salesValue.toString(4)}, {QStringLiteral("punit1"), c.salesUnit},
                           {QStringLiteral("pquan1"), c.stockValue.toString(4)}, {QStringLiteral("unit"), c.stockUnit}};
    return out;
}

UnitChoiceList::UnitChoiceList(framework::FormEnv& env) : StdForms(env)
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "換算單位資料轉帳瀏覽視窗", "Unit conversions"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTableWidget(0, 5, this);
    m_list->setObjectName(QStringLiteral("grid1"));
    m_list->setHorizontalHeaderLabels({uiText(en, "銷貨值", "Sales value"), uiText(en, "銷貨單位", "Sales unit"), QStringLiteral("*"),
                                       uiText(en, "庫存值", "Stock value"), uiText(en, "庫存單位", "Stock unit")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->installEventFilter(this);
    // Only a double click in the first column picks, the same column the Enter key is tested on in
    // `eventFilter`.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 0)
            pick(row);
    });
    layout->addWidget(m_list);
    auto [okButton, cancelButton] = addOkCancel(this, layout, en);
    // `currentRow()` is -1 when no row is current; OK then means row 0. With an empty list
    // `pick(0)` does nothing, so the window stays open and Cancel is the way out.
    connect(okButton, &QPushButton::clicked, this, [this]() { pick(m_list->currentRow() < 0 ? 0 : m_list->currentRow()); });
    connect(cancelButton, &QPushButton::clicked, this, &UnitChoiceList::cancel);
    pkeyvalue = QStringLiteral("NOSHOW");
}

// Grid row r and entry r of `m_choices` come from the same map in one pass, because `pick` uses
// the grid row as the index into the choices. A missing first argument gives an empty list.
void UnitChoiceList::afterStart(const QVariantList& args)
{
    const QVariantList rows = args.value(0).toList();
    m_list->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap m = rows[r].toMap();
        TradeDocument::UnitChoice c;
        c.salesValue = decimalOf(m.value(QStringLiteral("pquan2")));
        c.salesUnit = m.value(QStringLiteral("punit1")).toString();
        c.stockValue = decimalOf(m.value(QStringLiteral("pquan1")));
        c.stockUnit = m.value(QStringLiteral("unit")).toString();
        m_choices << c;
        const QStringList cells{c.salesValue.toString(4), c.salesUnit, QStringLiteral("="), c.stockValue.toString(4), c.stockUnit};
        for (int col = 0; col < 5; ++col)
            m_list->setItem(r, col, new QTableWidgetItem(cells[col]));
    }
    // Starts in the column that picks, so the first conversion can be taken without moving.
    if (!rows.isEmpty())
        m_list->setCurrentCell(0, 0);
}

bool UnitChoiceList::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true keeps the key from the table once the pick has been made; other events go on
    // to the base form.
    if (enterOnFirstColumn(m_list, watched, e)) {
        pick(m_list->currentRow());
        return true;
    }
    return StdForms::eventFilter(watched, e);
}

void UnitChoiceList::pick(int row)
{
    // Catches -1 from a grid with no current row as well as a row past the end. The window then
    // stays open with its cancelled answer unchanged.
    if (row < 0 || row >= m_choices.size())
        return;
    pkeyvalue = TradeDocument::unitChoiceAnswer(m_choices[row]);
    release();
}

void UnitChoiceList::cancel()
{
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

// ---- quotadd --------------------------------------------------------------------------

QuotAddForm::QuotAddForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("goodadd"))
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "報價單複製輸入視窗", "Copy a quotation"));
    // `CustomizeWindowHint` with only the title hint gives a title bar without a close button,
    // leaving OK and Cancel as the visible ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* key = new framework::FGetKey(QStringLiteral("fgetkey1"), this, uiText(en, "報價單號", "Quotation no."));
    key->rule().pshowform = QStringLiteral("seekquot");
    key->rule().pshowselect = QStringLiteral("quot");
    key->rule().pshowkey = QStringLiteral("quotno");
    key->rule().pshoworder = QStringLiteral("quotn");
    m_number = key->text1();
    layout->addWidget(key);
    auto [okButton, cancelButton] = addOkCancel(this, layout, en);
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &QuotAddForm::cancel);
    pkeyvalue = QString();
}

// The arguments are ignored: the window starts in adding mode with an empty number each time.
void QuotAddForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Adding);
    m_number->clear();
}

// A blank number skips the check and is accepted, so OK on an empty field closes the window. A
// refused number puts the cursor back and leaves `pkeyvalue` as it was.
bool QuotAddForm::ok()
{
    // A typed number must be on file (the field's own check and message).
    if (!m_number->text().trimmed().isEmpty() && !m_number->valid()) {
        m_number->setFocus();
        return false;
    }
    // The answer is exactly 10 characters: "Q123" is followed by six blanks, and an empty field
    // gives 10 blanks. The caller can thus tell an empty OK from Cancel, which answers an empty
    // string.
    pkeyvalue = m_number->text().left(10).leftJustified(10, u' ');
    release();
    return true;
}

void QuotAddForm::cancel()
{
    pkeyvalue = QString();
    release();
}

// ---- outpcsfmt ------------------------------------------------------------------------

std::optional<framework::MatchSet> customerQueryMatches(const store::Dialect& d, const CustomerQuery& query)
{
    // A code or business number is answered without a list, so it takes precedence over the other
    // three criteria and sends `ok()` to `queryCustomers`.
    if (!query.code.trimmed().isEmpty() || !query.businessNo.trimmed().isEmpty())
        return std::nullopt;
    QStringList fields;
    bool begins = false;
    QString text;
    // The first criterion that is not blank decides: telephone, then name, then address. A
    // telephone must match from the start of one of five number fields, while a name or address
    // may match anywhere in its fields.
    if (const QString t = query.telephone.trimmed(); !t.isEmpty()) {
        fields = {QStringLiteral("tel1"), QStringLiteral("tel2"), QStringLiteral("fax1"), QStringLiteral("fax2"), QStringLiteral("mobtel")};
        begins = true;
        text = t;
    } else if (const QString n = query.name.trimmed(); !n.isEmpty()) {
        fields = {QStringLiteral("ctmname")};
        text = n;
    } else if (const QString a = query.address.trimmed(); !a.isEmpty()) {
        fields = {QStringLiteral("addressc"), QStringLiteral("addressr"), QStringLiteral("addresss"), QStringLiteral("addresss2"),
                  QStringLiteral("addresss3")};
        text = a;
    } else {
        // With no criterion at all the result is also `nullopt`, so an empty query goes to
        // `queryCustomers` too.
        return std::nullopt;
    }
    // All the fields compare with the one bound value `:crit_text`, so the typed text never
    // becomes part of the SQL. A name search has a single condition; a telephone search joins five
    // with OR.
    QStringList any;
    for (const QString& f : fields)
        any << (begins ? d.beginsWithSql(QStringLiteral("ctm.") + f, QStringLiteral(":crit_text"))
                       : d.containsSql(QStringLiteral("ctm.") + f, QStringLiteral(":crit_text")));
    // Sorted by the searched fields, then by `ctmno` to give equal values a fixed order; a name
    // search sorts by "ctmname,ctmno".
    store::ViewDef view = store::ViewBuilder("st", "ctm_matches", "st.ctm").allFieldsOf(schema::MakeTable_CTM()).orderBy(fields.join(u',') + QStringLiteral(",ctmno")).build();
    view.where = any.join(QStringLiteral(" OR "));
    return framework::MatchSet{view, {{QStringLiteral("crit_text"), text}}};
}

CustomerQueryForm::CustomerQueryForm(framework::FormEnv& env) : StdForms(env)
{
    const bool en = env.g.english();
    setWindowTitle(uiText(en, "客戶資料查詢視窗", "Find a customer"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* key = new framework::FGetKey(QStringLiteral("fgetkey1"), this, uiText(en, "客戶代號", "Customer"));
    m_code = key->text1();
    layout->addWidget(key);
    connect(m_code, &QLineEdit::textChanged, this, &CustomerQueryForm::criteriaChanged);
    auto* form = new QFormLayout;
    // The order of this table is a contract: `ok()` and `criterion()` read `m_boxes` by position,
    // 0 for the business number up to 3 for the address. The last column is the limit handed to
    // `limitBytes`.
    const std::tuple<const char*, const char*, const char*, int> boxes[] = {{"idno", "統一編號", "Business no.", 8},
                                                                             {"tel", "電話號碼", "Telephone", 20},
                                                                             {"ctmname", "客戶名稱", "Name", 50},
                                                                             {"addressc", "公司地址", "Address", 60}};
    for (const auto& [name, zh, eng, bytes] : boxes) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        framework::limitBytes(e, bytes);
        form->addRow(uiText(en, zh, eng), e);
        connect(e, &QLineEdit::textChanged, this, &CustomerQueryForm::criteriaChanged);
        m_boxes << e;
    }
    layout->addLayout(form);
    auto [okButton, cancelButton] = addOkCancel(this, layout, en);
    connect(okButton, &QPushButton::clicked, this, [this]() { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &CustomerQueryForm::cancel);
    pkeyvalue = cancelledAnswer();
}

void CustomerQueryForm::afterStart(const QVariantList&) { setMode(framework::ScreenMode::Editing); }

// Runs on every text change of the five fields. A field is enabled if it holds text itself or if
// none does, so typing a name locks the other four and clearing it frees them all. The text is not
// trimmed here: a single blank already locks the others.
void CustomerQueryForm::criteriaChanged()
{
    QList<QLineEdit*> all{m_code};
    all << m_boxes;
    bool any = false;
    for (QLineEdit* e : all)
        any = any || !e->text().isEmpty();
    for (QLineEdit* e : all)
        e->setEnabled(!any || !e->text().isEmpty());
}

bool CustomerQueryForm::ok()
{
    // A typed code must be on file.
    if (!m_code->text().trimmed().isEmpty() && !m_code->valid())
        return false;
    const CustomerQuery q{m_code->text(), m_boxes[0]->text(), m_boxes[1]->text(), m_boxes[2]->text(), m_boxes[3]->text()};
    // Telephone, name and address go to the customer list, whose return value becomes the answer
    // as it is. The other criteria are looked up directly, and a failed lookup is shown and keeps
    // this window open.
    if (const auto set = customerQueryMatches(env().store.dialect(), q)) {
        pkeyvalue = masters::chooseCustomer(*this, *set);
    } else {
        auto answer = queryCustomers(env().store, q);
        if (!showFailure(answer.status()))
            return false;
        // Nothing found by business number: the caller's value stays.
        pkeyvalue = answer->code.isEmpty() ? cancelledAnswer() : answer->code;
    }
    release();
    return true;
}

void CustomerQueryForm::cancel()
{
    pkeyvalue = cancelledAnswer();
    release();
}

// ---- goodspg --------------------------------------------------------------------------

PictureZoom::PictureZoom(framework::FormEnv& env) : StdForms(env)
{
    setWindowTitle(uiText(env.g.english(), "圖片放大檢視視窗", "Picture"));
    auto* layout = new QVBoxLayout(this);
    m_image = new framework::GetImage(QStringLiteral("getimage1"), this);
    m_image->image1()->setMinimumSize(480, 360);
    layout->addWidget(m_image, 1);
    auto* leaveButton = new QPushButton(uiText(env.g.english(), "離開", "Close"), this);
    leaveButton->setObjectName(QStringLiteral("okbtn"));
    connect(leaveButton, &QPushButton::clicked, this, &PictureZoom::leave);
    // Every change of the path redraws the picture, whether it was typed, picked or set by
    // `afterStart`.
    connect(m_image->getkey1()->text1(), &QLineEdit::textChanged, this, &PictureZoom::fit);
    layout->addWidget(leaveButton);
}

void PictureZoom::afterStart(const QVariantList& args)
{
    // The caller's field sets how long a path it keeps.
    const QString field = args.value(0).toString().toLower();
    // The field name is lowercased first, so its case does not matter. "goods.photopath" gives 50,
    // a field of "sales." gives 40.
    m_width = field.startsWith(u"sales.") ? 40 : 50;
    const int mode = args.value(2).toInt();
    // Only modes 1 and 3 are taken over from the caller. Anything else becomes 2, including the 0
    // that a missing argument converts to.
    setMode(mode == 1 || mode == 3 ? mode : 2);
    m_image->getkey1()->text1()->setText(args.value(1).toString().trimmed());
    // The picture control and its path field each take the form's mode, so this has to follow
    // `setMode`.
    m_image->applyMode(pcondflag);
    m_image->getkey1()->text1()->applyMode(pcondflag);
    // Needed for an empty path: setting an empty text on an empty field sends no `textChanged`, so
    // `fit` would not have run yet.
    fit();
}

void PictureZoom::fit()
{
    // Comes first because the steps below read the picture and the label's pixmap that this call
    // provides.
    m_image->showPicture();
    // Main setting 287 "0" keeps the picture's proportions; otherwise it fills the frame.
    QLabel* label = m_image->image1();
    const bool keep = g().getmark(core::m287_inpletter, 1) == u"0";
    label->setScaledContents(!keep);
    if (keep && m_image->hasPicture()) {
        const QPixmap shown = label->pixmap();
        label->setAlignment(Qt::AlignCenter);
        // Scales to the largest size that fits the label: a 1000 x 500 picture in a 480 x 360
        // label becomes 480 x 240, centred with 60 pixels free above and below.
        label->setPixmap(shown.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void PictureZoom::resizeEvent(QResizeEvent* e)
{
    // The base form handles the new size first; the picture is then fitted again, since a
    // proportional pixmap does not follow the label by itself.
    StdForms::resizeEvent(e);
    fit();
}

void PictureZoom::leave()
{
    // The path is cut to the width chosen in `afterStart`. In any other mode `pkeyvalue` is left
    // untouched, so a viewer does not hand back a path.
    if (pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing)
        pkeyvalue = core::leftCp950(m_image->getkey1()->text1()->text().trimmed(), m_width);
    release();
}

void registerLineDialogs(framework::ScreenRegistry& registry)
{
    // Each call of a factory builds a new window, so no answer or row list carries over from an
    // earlier opening.
    registry.add(QStringLiteral("lookunchg"), [](framework::FormEnv& e) { return std::make_unique<UnitChoiceList>(e); });
    registry.add(QStringLiteral("quotadd"), [](framework::FormEnv& e) { return std::make_unique<QuotAddForm>(e); });
    registry.add(QStringLiteral("outpcsfmt"), [](framework::FormEnv& e) { return std::make_unique<CustomerQueryForm>(e); });
    registry.add(QStringLiteral("goodspg"), [](framework::FormEnv& e) { return std::make_unique<PictureZoom>(e); });
}

} // namespace vn::trade
