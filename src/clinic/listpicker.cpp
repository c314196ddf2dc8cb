/*
 * Runs small modal choice windows and hands the caller the chosen text. ListPickerForm copies
 * prepared texts into its own model; a click, OK or quit sets pkeyvalue and then releases the
 * form. pickFromList builds that form, starts it, places the current row and reads the answer
 * after the modal run. pickFromSet does the same with a SetPicker, whose rows come from a query
 * opened in openData, so the bound values must be in the session before start. pickUsedValue and
 * pickSlotDoctor first count stored rows and show a message instead of a window when there are
 * none.
 */
#include "clinic/listpicker.h"

#include "clinic/timeslots.h"
#include "core/messages.h"
#include "framework/registry.h"
#include "store/store.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::clinic {

ListPickerForm::ListPickerForm(framework::FormEnv& env, const QString& name, const QString& caption, const QStringList& headers,
                               const QList<QStringList>& columns, const QString& quitValue, bool pickOnClick, const ListPickerLook& look)
    : StdForms(env, name), m_model(new QStandardItemModel(this)), m_quitValue(quitValue)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    if (!look.heading.isEmpty()) {
        m_heading = new QLabel(look.heading, this);
        m_heading->setObjectName(QStringLiteral("label1"));
        m_heading->setAlignment(Qt::AlignCenter);
        QFont f = m_heading->font();
        f.setPointSizeF(f.pointSizeF() * 1.4);
        f.setBold(true);
        m_heading->setFont(f);
        layout->addWidget(m_heading);
    }
    m_model->setHorizontalHeaderLabels(headers);
    // The first column's list sets the row count. A shorter list is filled up with empty cells,
    // since value(r) gives an empty text past the end, and surplus texts of a longer one are
    // dropped: lists of 3, 2 and 4 texts make 3 rows, the last with a blank second cell.
    const int rows = columns.isEmpty() ? 0 : int(columns.first().size());
    for (int r = 0; r < rows; ++r) {
        QList<QStandardItem*> items;
        for (const QStringList& c : columns) {
            auto* item = new QStandardItem(c.value(r));
            item->setEditable(false);
            items.append(item);
        }
        m_model->appendRow(items);
    }
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    if (look.pageButtons) {
        struct Page { const char* name; const char* caption; void (ListPickerForm::*move)(); };
        for (const Page& p : {Page{"cmdtop", "最前", &ListPickerForm::firstRow}, Page{"cmdpageup", "上頁", &ListPickerForm::pageUp},
                              Page{"cmdpagedown", "下頁", &ListPickerForm::pageDown}, Page{"cmdbottom", "最後", &ListPickerForm::lastRow}}) {
            auto* b = new QPushButton(QString::fromUtf8(p.caption), this);
            b->setObjectName(QLatin1String(p.name));
            connect(b, &QPushButton::clicked, this, p.move);
            buttons->addWidget(b);
        }
    }
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("確定"), this);
    m_ok->setObjectName(QStringLiteral("command1"));
    m_quit = new QPushButton(QStringLiteral("放棄"), this);
    m_quit->setObjectName(QStringLiteral("command2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_quit);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ListPickerForm::pickCurrent);
    connect(m_quit, &QPushButton::clicked, this, &ListPickerForm::quit);
    // A single click picks only in the first column. Without pickOnClick it takes a double click,
    // in either of the first two columns.
    if (pickOnClick)
        connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& i) {
            if (i.column() == 0)
                pick(i.row());
        });
    else
        connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
            if (i.column() <= 1)
                pick(i.row());
        });
    // The quit value stands as the answer until a pick or an OK replaces it.
    pkeyvalue = m_quitValue;
    setCurrentRow(0);
    resize(520, 420);
}

// A row outside the model, such as -1, clears the current index and is not clamped; currentRow
// then gives -1 and pickCurrent an empty answer.
void ListPickerForm::setCurrentRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
    else
        m_grid->setCurrentIndex({});
}

int ListPickerForm::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListPickerForm::firstRow() { setCurrentRow(0); }

// On an empty list this passes -1, which leaves no current row.
void ListPickerForm::lastRow() { setCurrentRow(m_model->rowCount() - 1); }

void ListPickerForm::pageUp() { movePage(-1); }

void ListPickerForm::pageDown() { movePage(1); }

void ListPickerForm::movePage(int pages)
{
    m_grid->setFocus();
    const int n = m_model->rowCount();
    // With no rows the upper bound n - 1 would be -1, below the lower bound 0, which std::clamp
    // does not allow.
    if (n == 0)
        return;
    // A page is the rows the grid shows at once, less the one kept in view.
    const int rowHeight = std::max(1, m_grid->verticalHeader()->defaultSectionSize());
    // A viewport 300 high with rows of 30 shows 10, so a page is 9. The outer max keeps the step
    // at one row when the grid is very low.
    const int page = std::max(1, m_grid->viewport()->height() / rowHeight - 1);
    // No current row counts as row 0. With 20 rows and a page of 9, paging down from row 15 gives
    // 24, held at 19, and paging up from row 5 gives -4, held at 0.
    setCurrentRow(std::clamp(std::max(0, currentRow()) + pages * page, 0, n - 1));
}

// A row outside the model is ignored and the window stays open. The answer is set before release,
// as in pickCurrent and quit.
void ListPickerForm::pick(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    pkeyvalue = m_model->item(row, 0)->text();
    release();
}

void ListPickerForm::pickCurrent()
{
    const QModelIndex i = m_grid->currentIndex();
    if (i.isValid())
        pick(i.row());
    else {
        // OK without a current row answers an empty text, not m_quitValue, so a caller with a
        // non-empty quit value can tell the two apart.
        pkeyvalue = QString();
        release();
    }
}

void ListPickerForm::quit()
{
    pkeyvalue = m_quitValue;
    release();
}

QString pickFromList(framework::FormEnv& env, const QString& name, const QString& caption, const QStringList& headers,
                     const QList<QStringList>& columns, int currentRow, const QString& quitValue, bool pickOnClick,
                     const ListPickerLook& look)
{
    ListPickerForm form(env, name, caption, headers, columns, quitValue, pickOnClick, look);
    // A window that fails to start answers as if the user had quit.
    if (!form.start())
        return quitValue;
    form.setCurrentRow(currentRow);
    framework::runModalForm(env, form);
    return form.unloadValue().toString();
}

namespace {

class SetPicker : public framework::PickerForm {
public:
    SetPicker(framework::FormEnv& env, const QString& name, const QString& caption, store::ViewDef set, const QList<framework::PickerColumn>& columns)
        : PickerForm(env, caption, set.name, columns, name), m_set(std::move(set)) {}

protected:
    store::Status openData() override
    {
        auto c = session().openViewDef(m_set, store::Buffering::None, true, m_set.name);
        if (!c)
            return c.status();
        showgrid()->setSource(*c, columns());
        return store::Status::ok();
    }

private:
    store::ViewDef m_set;
};

} // namespace

// A failed start, a cancel and a blank first column all give the caller an empty text.
QString pickFromSet(framework::FormEnv& env, const QString& name, const QString& caption, const store::ViewDef& set,
                    const QList<framework::PickerColumn>& columns, const QVariantMap& values)
{
    SetPicker form(env, name, caption, set, columns);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        form.session().values.insert(it.key(), it.value());
    if (!form.start({QString()}))
        return {};
    framework::runModalForm(env, form);
    const QString answer = form.unloadValue().toString();
    return answer == u"NOSHOW" ? QString() : answer.trimmed();
}

QString pickUsedValue(framework::FormEnv& env, const UsedValuesPicker& p)
{
    auto any = env.store.scalar(QStringLiteral("SELECT count(*) FROM rg.ctmreg"));
    if (!any)
        return {};
    // The count covers the whole table, not the picker's one field, so the message means that no
    // registration exists at all. A failed count ends earlier, without a message.
    if (any->toInt() == 0) {
        core::msgbox(env.g, QStringLiteral("S 查無資料"));
        return {};
    }
    return pickFromSet(env, QLatin1String(p.form), QString::fromUtf8(p.caption), usedValuesSet(p),
                       {{QLatin1String(p.field), QString::fromUtf8(p.header)}});
}

// The count asks only whether some slot has a code; the date and doctor go to the list's query
// through slotDoctorValues. The answer is hrno because that column is listed first, so reordering
// the columns would change what callers receive.
QString pickSlotDoctor(framework::FormEnv& env, const QDate& regdate, const QString& salesno)
{
    auto any = env.store.scalar(QStringLiteral("SELECT count(*) FROM rg.rgtime WHERE hrno <> ''"));
    if (!any)
        return {};
    if (any->toInt() == 0) {
        core::msgbox(env.g, QStringLiteral("S 查無資料"));
        return {};
    }
    return pickFromSet(env, QStringLiteral("lookhrno"), QStringLiteral("時段選擇視窗"), slotDoctorSet(),
                       {{QStringLiteral("hrno"), QStringLiteral("時段代號")}, {QStringLiteral("salesno"), QStringLiteral("醫師代碼")},
                        {QStringLiteral("salesname"), QStringLiteral("醫師名稱")}, {QStringLiteral("regtime"), QStringLiteral("時間")},
                        {QStringLiteral("rptmk"), QStringLiteral("預約看報告")}, {QStringLiteral("firstmk"), QStringLiteral("預約初診")},
                        {QStringLiteral("othermk"), QStringLiteral("預約其他")}},
                       slotDoctorValues(regdate, salesno));
}

} // namespace vn::clinic
