/*
 * Builds a window that counts registrations over a date range and hands the chosen row to the
 * registration screen. A query reads the typed fields, keeps the answer in m_rows and copies it
 * row for row into the model, so one row number serves both. Confirming takes its values from
 * m_rows, not from the grid's texts. The calendar and doctor buttons open other screens through
 * the registry and write the answer into the fields; the counts change only with the next query.
 */
#include "clinic/appointmentform.h"

#include "framework/documentlayout.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace vn::clinic {

namespace {

using framework::FieldEntry;
using framework::HeaderField;

// The range and the doctor the counts are asked for; none is bound, the
// query reads them as typed.
const HeaderField kFields[] = {
    {.field = "date1", .caption = "預約日期 從", .entry = FieldEntry::Date, .name = "txtdate1"},
    {.field = "date2", .caption = "至", .entry = FieldEntry::Date, .name = "txtdate2"},
    {.field = "salesno", .caption = "醫師代碼", .entry = FieldEntry::Lookup, .name = "txtsalesno"},
};

QPushButton* button(QWidget* parent, const char* caption, const QString& name)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    return b;
}

} // namespace

AppointmentForm::AppointmentForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("prectmreg")), m_grid(new QTableView(this)), m_model(new QStandardItemModel(this))
{
    setWindowTitle(QStringLiteral("預約處理系統"));
    function = framework::MenuPosition{44, 1};
    auto* layout = new framework::DocumentLayout(*this, 3);
    QWidget* box = layout->body();
    // Numbers the calendar buttons and tells the two date fields apart: the first date entry in
    // kFields becomes m_from, the second m_to. Swapping those entries would swap the ends of the
    // range.
    int calendars = 0;
    layout->addFields(
        kFields,
        [&](const HeaderField& f) -> QWidget* {
            // Caption, the typed field and its button (the calendar or the
            // doctor's picker) in one row.
            auto* row = new QWidget(box);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(new QLabel(f.captionText(), row));
            auto* edit = new QLineEdit(row);
            edit->setObjectName(f.controlName());
            h->addWidget(edit, 1);
            if (f.entry == FieldEntry::Date) {
                auto* b = button(row, "萬年曆", QStringLiteral("cmdcal%1").arg(++calendars));
                // The field's pointer is captured by value, so each button fills the date beside
                // it after this builder has returned.
                connect(b, &QPushButton::clicked, this, [this, edit] { calendarClick(edit); });
                h->addWidget(b);
                (calendars == 1 ? m_from : m_to) = edit;
            } else {
                auto* pick = button(row, "...", QStringLiteral("cmdsearch2"));
                pick->setMaximumWidth(28);
                connect(pick, &QPushButton::clicked, this, &AppointmentForm::doctorClick);
                h->addWidget(pick);
                m_doctor = edit;
            }
            return row;
        },
        {},
        [&](const HeaderField& f, QWidget* row) {
            // The query stands at the end of the doctor's row.
            if (f.entry != FieldEntry::Lookup)
                return;
            auto* query = button(row, "查詢", QStringLiteral("cmdquery"));
            connect(query, &QPushButton::clicked, this, [this] { (void)queryClick(); });  // shown
            row->layout()->addWidget(query);
        });
    m_model->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("醫生代碼"), QStringLiteral("人數"), QStringLiteral("名稱"), QStringLiteral("時段")});
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->setLines(m_grid);
    auto* bottom = new QWidget(box);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    auto* ok = button(bottom, "確定", QStringLiteral("cmdok"));
    connect(ok, &QPushButton::clicked, this, &AppointmentForm::confirmClick);
    auto* no = button(bottom, "取消", QStringLiteral("cmdcancel"));
    connect(no, &QPushButton::clicked, this, [this] { release(); });
    buttons->addWidget(ok);
    buttons->addWidget(no);
    layout->addRow(bottom);
}

void AppointmentForm::afterStart(const QVariantList& args)
{
    pcondflag = framework::ScreenMode::Editing;
    // The patient is the third argument. value(2) gives an invalid variant when fewer were passed,
    // and anything but a non-blank string leaves pctmno empty. The number is kept untrimmed.
    const QVariant patient = args.value(2);
    pctmno = patient.typeId() == QMetaType::QString && !patient.toString().trimmed().isEmpty() ? patient.toString() : QString();
    // The working date comes first and the computer's clock is the fallback. Both ends get the
    // same day; no query runs yet, so the grid stays empty until one is asked for.
    const QDate today = g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate();
    m_from->setText(g().dateText(today));
    m_to->setText(g().dateText(today));
}

bool AppointmentForm::queryClick()
{
    const QString doctor = m_doctor->text().trimmed();
    if (!doctor.isEmpty()) {
        auto n = env().store.scalar(QStringLiteral("SELECT count(*) FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), doctor}});
        // Only a count that was read and is 0 refuses the doctor. If the count itself fails, the
        // main query still runs and reports its own error.
        if (n && n->toInt() == 0) {
            core::msgbox(g(), store::uiText(g().english(), "S此資料不在檔內", "SNumbers are not file"));
            return false;
        }
    }
    auto rows = appointmentRows(env().store, g().dateFromText(m_from->text()), g().dateFromText(m_to->text()), doctor);
    if (!rows) {
        core::msgbox(g(), rows.message());
        return false;
    }
    // Reached only after a good read, so a refused or failed query leaves the earlier rows in
    // place. List and model are replaced together because confirmClick uses the grid's row number
    // as an index into m_rows.
    m_rows = *rows;
    // Removing the rows keeps the column captions, which clear() would drop.
    m_model->removeRows(0, m_model->rowCount());
    for (const AppointmentRow& r : m_rows)
        m_model->appendRow({new QStandardItem(g().dateText(r.regdate)), new QStandardItem(r.salesno), new QStandardItem(QString::number(r.manqty)),
                            new QStandardItem(r.salesname), new QStandardItem(r.hrno)});
    // Makes the first row current, so confirming works without a click in the grid. A range that
    // runs backwards gives no rows and so no current one.
    if (!m_rows.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    return true;
}

void AppointmentForm::confirmClick()
{
    const int at = m_grid->currentIndex().row();
    // Without a current row the index is -1, and a default row stands in: the registration form
    // still opens, with an empty date, doctor and slot.
    const AppointmentRow row = at >= 0 && at < m_rows.size() ? m_rows[at] : AppointmentRow{};
    if (env().registry)
        (void)env().registry->openModal(env(), QStringLiteral("ctmreg"),
                                        {2, 2, pctmno, QStringLiteral("1"), row.regdate, row.salesno, row.hrno});  // unused
    release();
}

void AppointmentForm::calendarClick(QLineEdit* field)
{
    if (!env().registry)
        return;
    // A cancelled calendar answers the date it was opened with, so the field keeps its day. An
    // empty date is not written back, and the typed text stays.
    const QVariant d = env().registry->openModal(env(), QStringLiteral("calendar"), {g().dateFromText(field->text())});
    if (d.typeId() == QMetaType::QDate && d.toDate().isValid())
        field->setText(g().dateText(d.toDate()));
}

void AppointmentForm::doctorClick()
{
    // When the picker is not registered, the button just moves the focus to the doctor field for
    // typing.
    if (env().registry && env().registry->contains(QStringLiteral("seeksales3"))) {
        const QString picked = env().registry->openModal(env(), QStringLiteral("seeksales3"), {QString(10, u' ')}).toString();
        if (!picked.trimmed().isEmpty() && picked != u"NOSHOW")
            m_doctor->setText(picked.trimmed());
    }
    m_doctor->setFocus();
}

} // namespace vn::clinic
