#include "accounting/modelform.h"

#include "accounting/accountingscreens.h"
#include "core/globals.h"
#include "framework/browselist.h"
#include "framework/registry.h"
#include "store/store.h"
#include "store/texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::accounting {

namespace {

QString u8(const char* t) { return QString::fromUtf8(t); }

enum Column { LineNo, Item, ItemName, Debit, DebitName, Credit, CreditName, Party, Remark, Columns };

} // namespace

ModelForm::ModelForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("model"))
{
    setWindowTitle(u8("傳票分錄管理系統"));
    function = framework::MenuPosition{11, 3};
    const bool en = g().english();
    auto* layout = new QVBoxLayout(this);
    auto* header = new QGridLayout;
    numberEdit = new QLineEdit(this);
    numberEdit->setObjectName(QStringLiteral("modelno"));
    numberEdit->setEnabled(false);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("mname"));
    nameEdit->setMaxLength(40);
    header->addWidget(new QLabel(u8("分錄代號"), this), 0, 0);
    header->addWidget(numberEdit, 0, 1);
    header->addWidget(new QLabel(u8("用途名稱"), this), 0, 2);
    header->addWidget(nameEdit, 0, 3);
    layout->addLayout(header);
    linesGrid = new QTableWidget(0, Columns, this);
    linesGrid->setHorizontalHeaderLabels({u8("項次"), u8("科目代號"), u8("科 目 名 稱"), u8("借方來源"), u8("名 稱"),
                                          u8("貸方來源"), u8("名 稱"), u8("參照"), u8("備註")});
    layout->addWidget(linesGrid, 1);
    auto* bar = new QHBoxLayout;
    auto button = [&](const char* zh, const char* eng) {
        auto* b = new QPushButton(store::uiText(en, zh, eng), this);
        bar->addWidget(b);
        return b;
    };
    auto* first = button("第一筆", "First");
    auto* previous = button("上一筆", "Previous");
    auto* next = button("下一筆", "Next");
    auto* last = button("最後筆", "Last");
    auto* browse = button("瀏覽", "Browse");
    addLineButton = button("插入一行", "Add line");
    newButton = button("新增", "New");
    searchButton = button("查詢", "Search");
    editButton = button("修改", "Edit");
    deleteButton = button("刪除", "Delete");
    saveButton = button("存檔", "Save");
    abortButton = button("還原", "Undo");
    printButton = button("列印", "Print");
    auto* close = button("離開", "Close");
    layout->addLayout(bar);
    connect(first, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(previous, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(next, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(last, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(browse, &QPushButton::clicked, this, [this] { browseClick(); });
    connect(addLineButton, &QPushButton::clicked, this, [this] { addLine(); });
    connect(newButton, &QPushButton::clicked, this, [this] { newClick(); });
    connect(editButton, &QPushButton::clicked, this, [this] { editClick(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(abortButton, &QPushButton::clicked, this, [this] { abortClick(); });
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    connect(linesGrid, &QTableWidget::cellChanged, this, [this](int, int) {
        if (!m_filling)
            readScreen();
    });
}

store::Status ModelForm::openData()
{
    auto q = env().store.exec(QStringLiteral("SELECT dbno, sname FROM sg.dbsource"));
    if (!q)
        return q.status();
    while (q->next())
        m_sources.insert(q->value(0).toInt(), q->value(1).toString().trimmed());
    readStored();
    return store::Status::ok();
}

void ModelForm::load()
{
    if (!m_stored.isEmpty())
        goTo(m_stored.first());
    else
        showModel();
}

void ModelForm::readStored()
{
    auto numbers = modelNumbers(env().store);
    m_stored = numbers ? *numbers : QStringList{};
}

bool ModelForm::newClick()
{
    if (pcondflag == 1 || pcondflag == 3 || !hasRight(2))
        return false;
    auto no = previewModelNumber(env().store);
    if (!no) {
        core::msgbox(g(), no.message());
        return false;
    }
    m_model = EntryModelEdit{};
    m_model.modelno = *no;
    setMode(1);
    showModel();
    return true;
}

bool ModelForm::editClick()
{
    if (pcondflag != 2 || m_current < 0 || !hasRight(4))
        return false;
    setMode(3);
    showModel();
    return true;
}

bool ModelForm::saveClick()
{
    if (pcondflag != 1 && pcondflag != 3)
        return false;
    readScreen();
    auto no = saveModel(env().store, m_model, pcondflag == 1);
    if (!no) {
        core::msgbox(g(), no.message());
        return false;
    }
    writeLog(*no, QStringLiteral("SAVEBTN"));
    setMode(2);
    goTo(*no);
    return true;
}

void ModelForm::abortClick()
{
    if (pcondflag != 1 && pcondflag != 3)
        return;
    setMode(2);
    if (m_current >= 0 && m_current < m_stored.size())
        goTo(m_stored.at(m_current));
    else {
        m_model = EntryModelEdit{};
        showModel();
    }
}

bool ModelForm::deleteClick()
{
    if (pcondflag != 2 || m_current < 0 || !hasRight(5))
        return false;
    if (core::msgbox(g(), store::uiText(g().english(), "Y是否確定刪除?", "YAre you sure to delete?")) != 6)
        return false;
    if (!showFailure(deleteModel(env().store, m_stored.at(m_current))))
        return false;
    writeLog(m_stored.at(m_current), QStringLiteral("DELBTN"));
    const int at = m_current;
    readStored();
    if (m_stored.isEmpty()) {
        m_current = -1;
        m_model = EntryModelEdit{};
        showModel();
    } else {
        goTo(m_stored.at(std::min(at, int(m_stored.size()) - 1)));
    }
    return true;
}

bool ModelForm::goTo(const QString& modelno)
{
    readStored();
    int at = int(m_stored.indexOf(modelno.trimmed()));
    if (at < 0)
        at = m_stored.isEmpty() ? -1 : 0;
    m_current = at;
    if (at < 0)
        return false;
    auto m = readModel(env().store, m_stored.at(at));
    if (!showFailure(m.status()))
        return false;
    m_model = *m;
    showModel();
    return true;
}

void ModelForm::browseClick()
{
    if (pcondflag != 2)
        return;
    const QString chosen = framework::openBrowseList(*this, QStringLiteral("lookmodelbrs"), modelBrowseSet());
    if (!chosen.trimmed().isEmpty())
        goTo(chosen);
}

void ModelForm::firstClick() { if (pcondflag == 2 && !m_stored.isEmpty()) goTo(m_stored.first()); }
void ModelForm::lastClick() { if (pcondflag == 2 && !m_stored.isEmpty()) goTo(m_stored.last()); }
void ModelForm::previousClick() { if (pcondflag == 2 && m_current > 0) goTo(m_stored.at(m_current - 1)); }
void ModelForm::nextClick()
{
    if (pcondflag == 2 && m_current >= 0 && m_current + 1 < m_stored.size())
        goTo(m_stored.at(m_current + 1));
}

void ModelForm::addLine()
{
    if (pcondflag != 1 && pcondflag != 3)
        return;
    readScreen();
    ModelLine l;
    l.lineNo = int(m_model.lines.size()) + 1;
    m_model.lines.append(l);
    showModel();
}

void ModelForm::readScreen()
{
    if (pcondflag != 1 && pcondflag != 3)
        return;
    m_model.mname = nameEdit->text();
    for (int r = 0; r < linesGrid->rowCount() && r < m_model.lines.size(); ++r) {
        auto text = [&](int c) { return linesGrid->item(r, c) ? linesGrid->item(r, c)->text().trimmed() : QString(); };
        ModelLine& l = m_model.lines[r];
        l.lineNo = text(LineNo).toInt();
        l.itemno = text(Item);
        l.debitCode = text(Debit).toInt();
        l.creditCode = text(Credit).toInt();
        l.partyAccount = linesGrid->item(r, Party) && linesGrid->item(r, Party)->checkState() == Qt::Checked;
        l.remark = text(Remark);
    }
}

void ModelForm::showModel()
{
    m_filling = true;
    numberEdit->setText(m_model.modelno);
    nameEdit->setText(m_model.mname);
    const bool edit = pcondflag == 1 || pcondflag == 3;
    nameEdit->setEnabled(edit);
    QHash<QString, QString> items;
    auto q = env().store.exec(QStringLiteral("SELECT itemno, itemname FROM ga.items"));
    while (q && q->next())
        items.insert(q->value(0).toString().trimmed(), q->value(1).toString().trimmed());
    linesGrid->setRowCount(int(m_model.lines.size()));
    for (int r = 0; r < m_model.lines.size(); ++r) {
        const ModelLine& l = m_model.lines.at(r);
        const QStringList values{QString::number(l.lineNo), l.itemno, items.value(l.itemno), QString::number(l.debitCode),
                                 m_sources.value(l.debitCode), QString::number(l.creditCode), m_sources.value(l.creditCode),
                                 QString(), l.remark};
        for (int c = 0; c < Columns; ++c) {
            auto* item = new QTableWidgetItem(values.at(c));
            const bool editable = edit && c != ItemName && c != DebitName && c != CreditName && c != Party;
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == Party) {
                if (edit)
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(l.partyAccount ? Qt::Checked : Qt::Unchecked);
            }
            linesGrid->setItem(r, c, item);
        }
    }
    m_filling = false;
    applyButtons();
}

void ModelForm::applyButtons()
{
    const bool edit = pcondflag == 1 || pcondflag == 3;
    auto* registry = env().registry;
    newButton->setEnabled(!edit && hasRight(2));
    editButton->setEnabled(!edit && hasRight(4) && m_current >= 0);
    deleteButton->setEnabled(!edit && hasRight(5) && m_current >= 0);
    searchButton->setEnabled(!edit && registry && registry->contains(QStringLiteral("modelsfmt")));
    printButton->setEnabled(!edit && registry && registry->contains(QStringLiteral("pmodel")));
    saveButton->setEnabled(edit);
    abortButton->setEnabled(edit);
    addLineButton->setEnabled(edit);
}

} // namespace vn::accounting
