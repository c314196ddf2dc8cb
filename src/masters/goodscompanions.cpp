/*
 * Provides three windows that go with the goods form: an editor for a specification text, a grid
 * of stock per warehouse, and a sheet of further goods fields. Each is built empty and filled in
 * afterStart from positional arguments. EditDesc leaves its text in pkeyvalue, and LookSqty only
 * reads. GoodsN loads from the goods cursor of the calling GoodsForm and writes back to its
 * current row on leaving, so the caller must stay alive and on that row meanwhile.
 */
#include "masters/goodscompanions.h"

#include "core/costvisibility.h"
#include "core/numberpictures.h"
#include "framework/entryfields.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "masters/goodsform.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/viewdef.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::masters {

namespace {

// The fields of the more-data window that offer phrases.
const QStringList kPhraseFields{QStringLiteral("packing"), QStringLiteral("rem"), QStringLiteral("mark1"), QStringLiteral("kindno")};

} // namespace

EditDesc::EditDesc(framework::FormEnv& env) : StdForms(env), m_text(new QPlainTextEdit(this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &EditDesc::confirm);
}

void EditDesc::afterStart(const QVariantList& args)
{
    const int mode = args.value(0).toInt();
    // Modes other than 1 and 3 become 2, including a missing argument, which toInt reads as 0. The
    // mode is set before setReadOnly because that line tests pcondflag.
    setMode(mode == 1 || mode == 3 ? mode : 2);
    m_text->setPlainText(args.value(1).toString());
    m_text->setReadOnly(pcondflag == framework::ScreenMode::Browsing);
    setWindowTitle(args.value(2).toString().trimmed() + QStringLiteral(" 貨品規格說明"));
    // Presets the result to the incoming text, so a window that ends without 確定 still holds the
    // text unchanged.
    pkeyvalue = m_text->toPlainText();
}

void EditDesc::confirm()
{
    // The result must be in place before release ends the window.
    pkeyvalue = m_text->toPlainText();
    release();
}

LookSqty::LookSqty(framework::FormEnv& env) : StdForms(env), m_grid(new framework::ShowGrid(*this, this))
{
    setWindowTitle(QStringLiteral("分倉庫存查詢"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
}

store::Cursor* LookSqty::list() const
{
    // Finds the cursor by the view name given to the builder in afterStart, so the two names must
    // stay the same.
    return session().cursor(QStringLiteral("looksqty_v"));
}

store::Status LookSqty::openData()
{
    // Opens no view and reports success, because the query depends on an argument that only
    // afterStart receives.
    return store::Status::ok();
}

void LookSqty::afterStart(const QVariantList& args)
{
    // The goods code arrives with the start: its rows in warehouse order.
    session().values = {{QStringLiteral("t"), args.value(0).toString().trimmed()}};
    store::ViewBuilder b(QStringLiteral("st"), QStringLiteral("looksqty_v"), QStringLiteral("st.dgoods"));
    if (const store::TableDef* t = env().store.catalog().table(QStringLiteral("st.dgoods")))
        b.fieldsOf(*t, {QStringLiteral("stno"), QStringLiteral("quantity")});
    // The filter's `:t` takes its value from session().values, which is why that is set before
    // this call. The rows are only shown, so they need no buffering.
    auto c = session().openViewDef(b.where(QStringLiteral("goodno = :t")).orderBy(QStringLiteral("stno")).tables(QStringLiteral("st!dgoods")),
                                   store::Buffering::None);
    // On failure the message is shown and the grid gets no source, so the window has no rows.
    if (!showFailure(c.status()))
        return;
    // Stock reads with the quantity decimals, as on the goods form and its picker.
    m_grid->setSource(*c, {{QStringLiteral("stno"), QStringLiteral("庫別代號")},
                           {QStringLiteral("quantity"), QStringLiteral("分倉庫存"), core::numberPictures(g()).cQtypic}});
}

GoodsN::GoodsN(framework::FormEnv& env) : StdForms(env, QStringLiteral("goodsn"))
{
    setWindowTitle(QStringLiteral("貨品基本資料"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* form = new QFormLayout;
    // Each name serves as goods field, object name and key into m_fields and m_captions, so it
    // must match a field of the goods cursor. An entry added here is loaded, locked and stored by
    // the loops in afterStart and leave; a further date field would also need the conversion that
    // leave makes for datadate.
    const std::pair<const char*, const char*> fields[] = {
        {"packing", "包裝方式"}, {"pquan", "包裝數量"},  {"meas", "材積Meas"},   {"nw", "淨重(NW)"},     {"gw", "毛重(GW)"},
        {"measunit", "單位材積"}, {"rem", "備    註"},   {"mark1", "商標"},       {"grate", "關稅率%"},   {"datadate", "建檔日期"},
        {"dts", "來源"},          {"listprice", "標準售價"}, {"cost", "廠商進價"}, {"kindno", "產品類別"}, {"unitf", "英文單位"},
        {"desc1", "英文描述"}};
    for (const auto& [name, caption] : fields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        m_fields.insert(QLatin1String(name), edit);
        m_captions.insert(QLatin1String(name), QString::fromUtf8(caption));
        if (qstrcmp(name, "datadate") == 0) {
            // The creation date with its calendar button.
            auto* box = new QWidget(this);
            auto* h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(edit, 1);
            auto* cale = new QPushButton(QStringLiteral("..."), box);
            cale->setObjectName(QStringLiteral("cale_datadate"));
            cale->setToolTip(QStringLiteral("萬年曆"));
            h->addWidget(cale);
            connect(cale, &QPushButton::clicked, this, &GoodsN::calendarClick);
            form->addRow(QString::fromUtf8(caption), box);
        } else {
            form->addRow(QString::fromUtf8(caption), edit);
        }
    }
    // The filters go on after the loop, when all the fields exist. They serve the default date on
    // focus and the phrases on double-click.
    m_fields.value(QStringLiteral("datadate"))->installEventFilter(this);
    for (const QString& name : kPhraseFields)
        m_fields.value(name)->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* detail = new QPushButton(QStringLiteral("詳細規格"), this);
    detail->setObjectName(QStringLiteral("desc11"));
    buttons->addWidget(detail);
    connect(detail, &QPushButton::clicked, this, &GoodsN::detailClick);
    auto* leaveButton = new QPushButton(QStringLiteral("離開"), this);
    buttons->addWidget(leaveButton);
    layout->addLayout(buttons);
    connect(leaveButton, &QPushButton::clicked, this, &GoodsN::leave);
}

void GoodsN::afterStart(const QVariantList& args)
{
    const int mode = args.value(0).toInt();
    // The cast gives null when the argument is missing or is another kind of object; the fields
    // then stay blank and leave closes without storing.
    m_caller = qobject_cast<GoodsForm*>(args.value(1).value<QObject*>());
    setMode(mode == 1 || mode == 3 ? mode : 2);
    store::Cursor* c = m_caller ? m_caller->goods() : nullptr;
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        const QVariant v = c && c->hasCurrent() ? c->value(it.key()) : QVariant();
        // Dates are shown in ISO form because calendarClick and leave parse the text back in that
        // form. A Decimal uses its own toString, and an empty variant gives a blank field.
        it.value()->setText(v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                            : v.canConvert<store::Decimal>() && v.userType() == qMetaTypeId<store::Decimal>()
                                ? v.value<store::Decimal>().toString()
                                : v.toString());
        // dts is locked in every mode, in step with leave, which does not write it.
        it.value()->setReadOnly(pcondflag == framework::ScreenMode::Browsing || it.key() == u"dts");
    }
    m_fields.value(QStringLiteral("cost"))->setVisible(core::showCosts(g()));
}

bool GoodsN::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        // The double-click is consumed even while browsing, when phraseClick does nothing, so the
        // line edit's own word selection does not happen on these fields.
        for (const QString& name : kPhraseFields)
            if (watched == m_fields.value(name)) {
                phraseClick(name);
                return true;
            }
    }
    // The creation date takes the working date when entered empty while editing.
    if (e->type() == QEvent::FocusIn && pcondflag != framework::ScreenMode::Browsing) {
        QLineEdit* date = m_fields.value(QStringLiteral("datadate"));
        if (watched == date && date->text().trimmed().isEmpty())
            date->setText(g()._xtoday.toString(Qt::ISODate));
    }
    return StdForms::eventFilter(watched, e);
}

void GoodsN::phraseClick(const QString& name)
{
    QLineEdit* edit = m_fields.value(name);
    if (pcondflag == framework::ScreenMode::Browsing || !edit || !kPhraseFields.contains(name))
        return;
    const QString r = framework::pickPhrase(*this, framework::EntryKind::Getkey, framework::EntryOptions{}, m_captions.value(name),
                                            edit->text());
    // On the answer NOSHOW the text stays as it was; any other answer is combined with the present
    // text by appendPhrase.
    if (r != u"NOSHOW")
        edit->setText(framework::appendPhrase(framework::EntryKind::Getkey, edit->text(), r));
}

void GoodsN::calendarClick()
{
    if (pcondflag == framework::ScreenMode::Browsing || !env().registry)
        return;
    QLineEdit* date = m_fields.value(QStringLiteral("datadate"));
    // Blank or malformed text parses to an invalid date, and the calendar is opened with that. A
    // result that is not a valid date leaves the field unchanged.
    const QDate d =
        env().registry->openModal(env(), QStringLiteral("vncalendar"), {QDate::fromString(date->text().trimmed(), Qt::ISODate)}).toDate();
    if (d.isValid())
        date->setText(d.toString(Qt::ISODate));
}

void GoodsN::detailClick()
{
    store::Cursor* c = m_caller ? m_caller->goods() : nullptr;
    if (!c || !c->hasCurrent() || !env().registry || !env().registry->contains(QStringLiteral("editdesc")))
        return;
    // The order must match what EditDesc::afterStart reads: mode, text, then the goods code for
    // the title.
    const QVariant text = env().registry->openModal(env(), QStringLiteral("editdesc"),
                                                    {pcondflag, c->value(QStringLiteral("desc11")), c->value(QStringLiteral("goodno"))});
    // A text can come back while browsing too, since EditDesc presets its result, so the mode is
    // tested before storing. The text goes straight into the goods row; it has no field in this
    // window, and leave does not write it.
    if (pcondflag != framework::ScreenMode::Browsing && text.isValid())
        showFailure(c->setValue(QStringLiteral("desc11"), text));
}

void GoodsN::leave()
{
    store::Cursor* c = m_caller ? m_caller->goods() : nullptr;
    if (c && c->hasCurrent() && pcondflag != framework::ScreenMode::Browsing) {
        QVariantMap values;
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
            // A cost that is hidden from the user is left out, by the same test that hides its
            // field in afterStart, so leaving does not write it.
            if (it.key() == u"dts" || (it.key() == u"cost" && !core::showCosts(g())))
                continue;
            const QString text = it.value()->text();
            // Every field but datadate is handed over as text, numbers included. A blank or
            // unparsable date goes in as an invalid QDate.
            values.insert(it.key(), it.key() == u"datadate" ? QVariant(QDate::fromString(text.trimmed(), Qt::ISODate)) : QVariant(text));
        }
        // All the values go to the cursor in one call. If it refuses them, the window stays open
        // with the entries still there; the caller is refreshed only after they are accepted.
        if (!showFailure(c->setValues(values)))
            return;
        m_caller->refreshForm();
    }
    release();
}

} // namespace vn::masters
