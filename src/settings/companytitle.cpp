/*
 * Edits nine program values through one table, titleFields(), which ties each caption to a member
 * of Globals and a byte width. The constructor, load(), entries() and saveCompanyTitle() all walk
 * that table by index, so field i belongs to the box named text(i+1). Values are shown and stored
 * padded to their width, and a failed save restores them in memory.
 */
#include "settings/companytitle.h"

#include "core/cp950.h"
#include "core/settingsfile.h"
#include "framework/controls.h"
#include "framework/entryfields.h"

#include <QGridLayout>
#include <QLabel>

namespace vn::settings {

using core::Globals;

const QList<TitleField>& titleFields()
{
    // Inserting or moving a row renumbers the boxes. The row with the empty caption is the second
    // line of the English address.
    static const QList<TitleField> fields{
        {"公司名稱", &Globals::_xtitle, 60},   {"公司地址", &Globals::_xaddress, 70},
        {"英文名稱", &Globals::_xetitle, 70},  {"英文地址", &Globals::_xeaddress1, 70},
        {"", &Globals::_xeaddress2, 70},       {"公司電話", &Globals::_xtel, 30},
        {"傳真", &Globals::_xfax, 30},         {"電子信箱", &Globals::_xmail, 70},
        {"公司網址 ", &Globals::_xip, 70},
    };
    return fields;
}

QString fitWidth(const QString& text, int width)
{
    const QString cut = core::leftCp950(text, width);
    // The padding counts CP950 bytes, not characters: "公司名稱" takes 8 bytes, so at width 60 it gets
    // 52 blanks and is 56 characters long.
    return cut + QString(width - int(core::toCp950(cut).size()), u' ');
}

store::Status saveCompanyTitle(Globals& g, const QStringList& entries)
{
    const Globals before = g;
    const QList<TitleField>& fields = titleFields();
    // A missing entry reads as empty and so becomes a field of blanks.
    for (int i = 0; i < fields.size(); ++i)
        g.*fields[i].value = fitWidth(entries.value(i), fields[i].width);
    if (store::Status s = core::saveSettings(g); !s) {
        // Only the title fields were changed, so only they are put back; memory then agrees again
        // with what it held before the attempt.
        for (const TitleField& f : fields)
            g.*f.value = before.*f.value;
        return s;
    }
    return store::Status::ok();
}

QString companyNameShown(const Globals& g)
{
    QString name = g._xtitle;
    // Both the ASCII blank and the full-width one go, inside the name as well as in the padding at
    // its end.
    return name.remove(u' ').remove(u'\u3000');
}

SetTitle::SetTitle(framework::FormEnv& env) : StdForms(env, QStringLiteral("settitle"))
{
    setWindowTitle(QStringLiteral("公司抬頭設定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    function = framework::MenuPosition{18, 6};
    auto* grid = new QGridLayout(this);
    const QList<TitleField>& fields = titleFields();
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(fields[i].caption), this), i, 0);
        auto* box = new framework::STextBox(QStringLiteral("text%1").arg(i + 1), this);
        grid->addWidget(box, i, 1);
    }
    auto* ok = new framework::SCmdBtn(QStringLiteral("command1"), this, QStringLiteral("確定"));
    auto* no = new framework::SCmdBtn(QStringLiteral("command2"), this, QStringLiteral("放棄"));
    grid->addWidget(ok, int(fields.size()), 0);
    grid->addWidget(no, int(fields.size()), 1);
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(no, &QPushButton::clicked, this, &SetTitle::cancel);
}

void SetTitle::load()
{
    const QList<TitleField>& fields = titleFields();
    for (int i = 0; i < fields.size(); ++i)
        setEntry(i, fitWidth(g().*fields[i].value, fields[i].width));
    setMode(framework::ScreenMode::Editing);
}

QStringList SetTitle::entries() const
{
    QStringList out;
    // The position in the list is what pairs a text with its field on saving, so these names must
    // match those given in the constructor.
    for (int i = 0; i < titleFields().size(); ++i)
        if (auto* box = findChild<QLineEdit*>(QStringLiteral("text%1").arg(i + 1)))
            out.append(box->text());
    return out;
}

void SetTitle::setEntry(int index, const QString& text)
{
    if (auto* box = findChild<QLineEdit*>(QStringLiteral("text%1").arg(index + 1)))
        box->setText(text);
}

bool SetTitle::confirm()
{
    // On failure the screen stays open with the typed texts, so the user can try again.
    if (store::Status s = saveCompanyTitle(g(), entries()); !s) {
        core::msgbox(g(), u'W' + s.message());
        return false;
    }
    core::msgbox(g(), QStringLiteral("S更新完成"));
    release();
    return true;
}

} // namespace vn::settings
