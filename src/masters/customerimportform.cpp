/*
 * Builds the customer import window and turns its controls into one run of importCustomers.
 * Leaving a slot box goes through acceptSlot, which has the name checked and fills the labels
 * through show. The import button goes through runImport, which reads the controls afresh through
 * request, so nothing accepted earlier is carried over. Methods count slots from 1, m_slots from
 * 0.
 */
#include "masters/customerimportform.h"

#include "core/messages.h"
#include "framework/controls.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vn::masters {

CustomerImportForm::CustomerImportForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("ctmin")), m_kind(new framework::OpKey(QStringLiteral("opkey1"), this, 3)),
      m_mode(new framework::OpKey(QStringLiteral("opkey2"), this, 2)), m_file(new QLineEdit(this)),
      m_import(new QPushButton(QStringLiteral("匯入"), this))
{
    setWindowTitle(QStringLiteral("客戶基本資料匯入"));
    // These flags leave a title bar without a close button; the 結束 button below calls release
    // instead.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    m_kind->setTitle(QStringLiteral("標準型態"));
    const char* kinds[] = {"TXT", "CSV", "XLS"};
    // Option numbers must keep matching ImportKind (1 TXT, 2 CSV, 3 XLS), because request casts
    // the chosen number straight to it.
    for (int i = 0; i < 3; ++i)
        m_kind->option(i + 1)->setText(QString::fromLatin1(kinds[i]));
    m_kind->setValue(1);
    m_mode->setTitle(QStringLiteral("重新更新方式"));
    m_mode->option(1)->setText(QStringLiteral("忽略"));
    m_mode->option(2)->setText(QStringLiteral("取代"));
    m_mode->setValue(2);
    m_file->setObjectName(QStringLiteral("text1"));
    m_file->setText(QStringLiteral("C:\\TEMP\\"));
    auto* browseBtn = new QPushButton(QStringLiteral("瀏覽"), this);
    connect(browseBtn, &QPushButton::clicked, this, [this] { browse(); });
    auto* quit = new QPushButton(this);
    quit->setObjectName(QStringLiteral("quitbtn"));
    quit->setToolTip(QStringLiteral("結束"));
    quit->setText(QStringLiteral("結束"));
    connect(quit, &QPushButton::clicked, this, [this] { release(); });
    connect(m_import, &QPushButton::clicked, this, [this] {
        // The progress dialog is local to runImport, so it is gone before the message appears.
        auto r = runImport();
        core::msgbox(r ? QStringLiteral("S 更新完成") : QStringLiteral("S") + r.message());
    });

    auto* map = new QGridLayout;
    for (int block = 0; block < 2; ++block) {
        const char* heads[] = {"項次", "欄位名稱", "型別", "長度", "小數"};
        for (int h = 0; h < 5; ++h)
            map->addWidget(new QLabel(QString::fromUtf8(heads[h]), this), 0, block * 5 + h);
    }
    for (int i = 0; i < kImportSlots; ++i) {
        SlotRow& row = m_slots[i];
        row.name = new QLineEdit(this);
        row.name->setObjectName(QStringLiteral("fldname%1").arg(i + 1));
        row.type = new QLabel(this);
        row.length = new QLabel(this);
        row.decimals = new QLabel(this);
        // Ten slots to a block, with row 0 left to the headings: slot 12 has i = 11, so it lands
        // in row 2 and its block starts at column 5.
        const int r = i % 10 + 1, c = i / 10 * 5;
        map->addWidget(new QLabel(QString::number(i + 1), this), r, c);
        map->addWidget(row.name, r, c + 1);
        map->addWidget(row.type, r, c + 2);
        map->addWidget(row.length, r, c + 3);
        map->addWidget(row.decimals, r, c + 4);
        if (i == 0) {
            row.name->setText(QStringLiteral("ctmno"));
            row.name->setReadOnly(true);
            // Slot 1 is read-only and gets no editingFinished handler, so its labels are filled
            // once here.
            show(1, *acceptSlotField(false, QStringLiteral("ctmno")));
        } else {
            connect(row.name, &QLineEdit::editingFinished, this, [this, i] { (void)acceptSlot(i + 1); });  // shown
        }
    }
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("匯入檔案名稱"), this));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browseBtn);
    auto* top = new QHBoxLayout;
    top->addWidget(m_kind);
    top->addWidget(m_mode);
    top->addStretch();
    top->addWidget(m_import);
    top->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fileRow);
    layout->addLayout(map);
}

QString CustomerImportForm::slotType(int slot) const { return m_slots[slot - 1].type->text(); }

void CustomerImportForm::show(int slot, const ImportSlot& s)
{
    SlotRow& row = m_slots[slot - 1];
    row.type->setText(s.type);
    row.length->setText(QString::number(s.length));
    row.decimals->setText(QString::number(s.decimals));
}

// On refusal the labels keep what they showed before, and the focus goes back to the box.
bool CustomerImportForm::acceptSlot(int slot)
{
    if (slot <= 1)
        return true;
    auto s = acceptSlotField(g().english(), m_slots[slot - 1].name->text());
    if (!s) {
        core::msgbox(QStringLiteral("S") + s.message());
        m_slots[slot - 1].name->setFocus();
        return false;
    }
    show(slot, *s);
    return true;
}

void CustomerImportForm::browse()
{
    m_file->setText(env().desktop.chooseFile(this, QStringLiteral("請選擇欲匯入之資料檔"), QString()));
}

ImportRequest CustomerImportForm::request() const
{
    ImportRequest r;
    r.kind = ImportKind(m_kind->value());
    r.path = m_file->text().trimmed();
    r.mode = m_mode->value() == 1 ? ImportMode::Ignore : ImportMode::Replace;
    // Blank slots are sent too, so the list has 19 entries; importCustomers skips the blanks and
    // checks each name again, even one acceptSlot refused.
    for (int i = 1; i < kImportSlots; ++i)
        r.slots.append(m_slots[i].name->text());
    return r;
}

store::Result<ImportOutcome> CustomerImportForm::runImport()
{
    QProgressDialog progress(QStringLiteral("客戶資料匯入中,請稍待..."), QStringLiteral("取消"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    return importCustomers(g(), env().store, request(), [&progress](int done, int total) {
        // An empty file ends with a report of 0 of 0, and a range of 0 to 0 would turn the bar
        // into a busy indicator, so the maximum is at least 1.
        progress.setMaximum(std::max(total, 1));
        // On a modal dialog setValue also processes events, which lets a click on 取消 arrive while
        // the import holds this thread; wasCanceled is therefore read after it.
        progress.setValue(done);
        return !progress.wasCanceled();
    });
}

} // namespace vn::masters
