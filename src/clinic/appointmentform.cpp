#include "clinic/appointmentform.h"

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
#include <QVBoxLayout>

namespace vn::clinic {

AppointmentForm::AppointmentForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("prectmreg")), m_from(new QLineEdit(this)), m_to(new QLineEdit(this)), m_doctor(new QLineEdit(this)),
      m_grid(new QTableView(this)), m_model(new QStandardItemModel(this))
{
    setWindowTitle(QStringLiteral("預約處理系統"));
    function = framework::MenuPosition{44, 1};
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto add = [&](const char* caption, QWidget* w) {
        top->addWidget(new QLabel(QString::fromUtf8(caption), this));
        top->addWidget(w);
    };
    auto calendarButton = [&](QLineEdit* field, const char* name) {
        auto* b = new QPushButton(QStringLiteral("萬年曆"), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, field] { calendarClick(field); });
        top->addWidget(b);
    };
    m_from->setObjectName(QStringLiteral("txtdate1"));
    m_to->setObjectName(QStringLiteral("txtdate2"));
    m_doctor->setObjectName(QStringLiteral("txtsalesno"));
    add("預約日期 從", m_from);
    calendarButton(m_from, "cmdcal1");
    add("至", m_to);
    calendarButton(m_to, "cmdcal2");
    add("醫師代碼", m_doctor);
    auto* pick = new QPushButton(QStringLiteral("..."), this);
    pick->setObjectName(QStringLiteral("cmdsearch2"));
    pick->setMaximumWidth(28);
    connect(pick, &QPushButton::clicked, this, &AppointmentForm::doctorClick);
    top->addWidget(pick);
    auto* query = new QPushButton(QStringLiteral("查詢"), this);
    query->setObjectName(QStringLiteral("cmdquery"));
    connect(query, &QPushButton::clicked, this, [this] { (void)queryClick(); });  // shown
    top->addWidget(query);
    top->addStretch();
    layout->addLayout(top);
    m_model->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("醫生代碼"), QStringLiteral("人數"), QStringLiteral("名稱"), QStringLiteral("時段")});
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdok"));
    connect(ok, &QPushButton::clicked, this, &AppointmentForm::confirmClick);
    auto* no = new QPushButton(QStringLiteral("取消"), this);
    no->setObjectName(QStringLiteral("cmdcancel"));
    connect(no, &QPushButton::clicked, this, [this] { release(); });
    bottom->addWidget(ok);
    bottom->addWidget(no);
    layout->addLayout(bottom);
}

void AppointmentForm::afterStart(const QVariantList& args)
{
    pcondflag = framework::ScreenMode::Editing;
    const QVariant patient = args.value(2);
    pctmno = patient.typeId() == QMetaType::QString && !patient.toString().trimmed().isEmpty() ? patient.toString() : QString();
    const QDate today = g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate();
    m_from->setText(g().dateText(today));
    m_to->setText(g().dateText(today));
}

bool AppointmentForm::queryClick()
{
    const QString doctor = m_doctor->text().trimmed();
    if (!doctor.isEmpty()) {
        auto n = env().store.scalar(QStringLiteral("SELECT count(*) FROM st.sales WHERE salesno = :s"), {{QStringLiteral("s"), doctor}});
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
    m_rows = *rows;
    m_model->removeRows(0, m_model->rowCount());
    for (const AppointmentRow& r : m_rows)
        m_model->appendRow({new QStandardItem(g().dateText(r.regdate)), new QStandardItem(r.salesno), new QStandardItem(QString::number(r.manqty)),
                            new QStandardItem(r.salesname), new QStandardItem(r.hrno)});
    if (!m_rows.isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, 0));
    return true;
}

void AppointmentForm::confirmClick()
{
    const int at = m_grid->currentIndex().row();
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
    const QVariant d = env().registry->openModal(env(), QStringLiteral("calendar"), {g().dateFromText(field->text())});
    if (d.typeId() == QMetaType::QDate && d.toDate().isValid())
        field->setText(g().dateText(d.toDate()));
}

void AppointmentForm::doctorClick()
{
    if (env().registry && env().registry->contains(QStringLiteral("seeksales3"))) {
        const QString picked = env().registry->openModal(env(), QStringLiteral("seeksales3"), {QString(10, u' ')}).toString();
        if (!picked.trimmed().isEmpty() && picked != u"NOSHOW")
            m_doctor->setText(picked.trimmed());
    }
    m_doctor->setFocus();
}

} // namespace vn::clinic
