#include "clinic/listpicker.h"

#include "framework/registry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vn::clinic {

ListPickerForm::ListPickerForm(framework::FormEnv& env, const QString& name, const QString& caption, const QStringList& headers,
                               const QList<QStringList>& columns, const QString& quitValue, bool pickOnClick)
    : StdForms(env, name), m_model(new QStandardItemModel(this)), m_quitValue(quitValue)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    m_model->setHorizontalHeaderLabels(headers);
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
    pkeyvalue = m_quitValue;
    setCurrentRow(0);
    resize(520, 420);
}

void ListPickerForm::setCurrentRow(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(row, 0));
    else
        m_grid->setCurrentIndex({});
}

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
                     const QList<QStringList>& columns, int currentRow, const QString& quitValue, bool pickOnClick)
{
    ListPickerForm form(env, name, caption, headers, columns, quitValue, pickOnClick);
    if (!form.start())
        return quitValue;
    form.setCurrentRow(currentRow);
    framework::runModalForm(env, form);
    return form.unloadValue().toString();
}

} // namespace vn::clinic
