/*
 * Takes one typed criterion to an answer: the constructor collects the five fields in m_fields,
 * confirm searches by the first filled one, and the answer is left in pkeyvalue before release. A
 * field's index in m_fields is also its SupplierCriterion value, so the order of appending decides
 * which search runs. afterStart presets the cancelled answer, which confirm replaces.
 */
#include "masters/supssfmt.h"

#include "framework/lookup.h"
#include "framework/matchlist.h"
#include "masters/recordcopy.h"
#include "store/store.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::masters {

SupSsfmt::SupSsfmt(framework::FormEnv& env) : StdForms(env), m_code(new framework::FGetKey(QStringLiteral("fgetkey1"), this, QStringLiteral("廠商代號")))
{
    setWindowTitle(QStringLiteral("廠商資料查詢"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    m_code->rule().pshowform = QStringLiteral("seeksup");
    m_code->rule().pshowselect = QStringLiteral("sup");
    m_code->rule().pshowkey = QStringLiteral("supno");
    m_code->rule().pshoworder = QStringLiteral("supn");
    // The code field has to be appended first, as index 0 is SupplierCriterion::Code.
    m_fields.append(m_code->text1());
    auto* form = new QFormLayout;
    form->addRow(m_code);
    // The captions follow SupplierCriterion from BusinessNumber to Address, indexes 1 to 4; a row
    // moved here would be searched in the wrong column.
    for (const auto& [caption, width] : {std::pair{"統一編號", 8}, {"電        話", 20}, {"廠商名稱", 50}, {"公司地址", 60}}) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(width);
        form->addRow(QString::fromUtf8(caption), edit);
        m_fields.append(edit);
    }
    // One criterion at a time: typing in a field disables the others.
    for (QLineEdit* edit : m_fields)
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            // textEdited reports the user's typing but not setText, so fields filled by code can
            // leave several filled; confirm then takes the first. Emptying the field, or leaving
            // just blanks in it, enables the others again.
            for (QLineEdit* other : m_fields)
                if (other != edit)
                    other->setEnabled(text.trimmed().isEmpty());
        });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &SupSsfmt::cancel);
}

// An index outside the list gives a null pointer, as QList::value returns a default value there.
QLineEdit* SupSsfmt::criterion(SupplierCriterion c) const
{
    return m_fields.value(int(c));
}

void SupSsfmt::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    setMode(framework::ScreenMode::Editing);
    pkeyvalue = QStringLiteral("NOSHOW");
}

bool SupSsfmt::confirm()
{
    int chosen = -1;
    for (int i = 0; i < m_fields.size() && chosen < 0; ++i)
        if (!m_fields[i]->text().trimmed().isEmpty())
            chosen = i;
    // Replaces the preset "NOSHOW", so that a business number no supplier holds answers nothing
    // instead of a cancel.
    pkeyvalue = QString();
    if (chosen < 0) {
        release();
        return true;
    }
    const auto c = SupplierCriterion(chosen);
    const QString text = m_fields[chosen]->text();
    if (c == SupplierCriterion::Code) {
        if (!m_code->text1()->valid())
            return false;
        pkeyvalue = copyPromptAnswer(text, true);
    } else if (c == SupplierCriterion::BusinessNumber) {
        auto found = supplierMatches(env().store, c, text);
        // The result may be read only after this check; a failed search keeps the window open.
        if (!showFailure(found.status()))
            return false;
        if (!found->isEmpty())
            pkeyvalue = copyPromptAnswer(found->first().supno, true);
    } else {
        // The list gets the address of `set`, which therefore has to live until runMatchList has
        // returned.
        const framework::MatchSet set{supplierMatchView(env().store, c), {{QStringLiteral("t"), supplierCriterionText(c, text)}}};
        pkeyvalue = framework::runMatchList(env(), *lookSup(env(), &set));
    }
    release();
    return true;
}

// The column names must be fields that supplierMatchView puts into the view.
std::unique_ptr<framework::MatchList> lookSup(framework::FormEnv& env, const framework::MatchSet* set)
{
    return std::make_unique<framework::MatchList>(env, QStringLiteral("廠商資料瀏覽視窗"), set,
                                                  QList<framework::PickerColumn>{{QStringLiteral("supno"), QStringLiteral("廠商代號")},
                                                   {QStringLiteral("supname"), QStringLiteral("廠  商  名  稱")},
                                                   {QStringLiteral("tel1"), QStringLiteral("電      話")},
                                                   {QStringLiteral("idno"), QStringLiteral("統一編號")},
                                                   {QStringLiteral("addressc"), QStringLiteral("公  司  地  址")}},
                                                  QStringLiteral("NOSHOW"));
}

void SupSsfmt::cancel()
{
    // Set again because a confirm that returned false has already emptied pkeyvalue.
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

} // namespace vn::masters
