/*
 * Runs two modal pick screens that answer through `pkeyvalue`. The phrase list opens its view in
 * `openData` with `pkeyvalue` as the query's parameter; `afterStart` then fills that parameter,
 * requeries the same cursor and puts the cancel value back. The photo screen keeps its state in
 * the path box: `setPath` changes text and picture together, and `confirm` reads the box back as
 * the result before it closes the screen.
 */
#include "framework/pickforms.h"

#include "store/store.h"
#include "store/texts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::framework {

namespace {
const char* const kPhraseList = "lookphrase_v";
}

// ---- grouped phrase list ----------------------------------------------------------------

LookPhrase::LookPhrase(FormEnv& env)
    : PickerForm(env, QStringLiteral("片語選擇視窗"), QLatin1String(kPhraseList),
                 {{QStringLiteral("phrasename"), QStringLiteral("片  語  內  容")}, {QStringLiteral("phraseno"), QStringLiteral("代號")}})
{
}

// Blank parts are dropped, so "own| |COMMDATA" becomes "|own|COMMDATA|". A "||" left between
// groups would match rows whose `phmstno` is empty. With no group at all the result is "||".
QString LookPhrase::groupParameter(const QString& joined)
{
    QStringList groups;
    for (const QString& g : joined.split(u'|'))
        if (!g.trimmed().isEmpty())
            groups.append(g.trimmed());
    return u'|' + groups.join(u'|') + u'|';
}

store::Status LookPhrase::openData()
{
    const store::TableDef* t = env().store.catalog().table(QStringLiteral("phrase"));
    if (!t)
        return store::Status::fail(store::uiText(g().english(), "片語檔不存在", "The phrase table does not exist"));
    store::ViewBuilder b(t->database, QLatin1String(kPhraseList), t->qualifiedName());
    // In the condition below the parameter is the text searched and the row's `phmstno` makes the
    // pattern: group A_1 gives %|A\_1|%, which finds "|A_1|COMMDATA|" but not "|AB1|". The
    // backslash is escaped first, or those added before % and _ would be doubled.
    b.allFieldsOf(*t).orderBy(QStringLiteral("phrasename"));
    // The groups arrive as one bound text "|own|common|COMMDATA|"; a group
    // name is matched as it is written, its % and _ no wildcards.
    if (t->field(QStringLiteral("phmstno")))
        b.where(QStringLiteral(":pkeyvalue LIKE '%|' || replace(replace(replace(phmstno, '\\', '\\\\'), '%', '\\%'), "
                               "'_', '\\_') || '|%' ESCAPE '\\'"));
    auto c = session().openViewDef(b.build(), store::Buffering::None, true);
    if (!c)
        return c.status();
    showgrid()->setSource(*c, columns());
    return store::Status::ok();
}

void LookPhrase::afterStart(const QVariantList& args)
{
    // Must be set before the requery, which reads the groups from here.
    pkeyvalue = groupParameter(args.value(3).toString());
    if (store::Cursor* c = list()) {
        if (store::Status s = c->requery(); !s)
            qWarning("lookphrase: %s", qPrintable(s.message()));
        if (c->reccount() > 0)
            showgrid()->grid1()->selectRow(0);
    }
    // The groups have served the query; left here, they would be returned as the chosen phrase
    // when the user cancels.
    pkeyvalue = QStringLiteral("NOSHOW");
}

// ---- photo ------------------------------------------------------------------------------------

ShowPhoto::ShowPhoto(FormEnv& env) : StdForms(env)
{
    setWindowTitle(store::uiText(g().english(), "照片", "Photo"));
    // Only the title is asked for, so the window has no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    auto* layout = new QVBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image1"));
    // The picture is stretched to the label, without keeping its proportions.
    m_image->setScaledContents(true);
    m_image->setMinimumSize(320, 240);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("text1"));
    // Typing is barred so that the path changes through `setPath` alone and the picture follows
    // it.
    m_path->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    auto* pick = new QPushButton(store::uiText(g().english(), "選擇", "Choose"), this);
    pick->setObjectName(QStringLiteral("command3"));
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("command1"));
    ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    auto* quit = new QPushButton(this);
    quit->setObjectName(QStringLiteral("command2"));
    quit->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    buttons->addWidget(pick);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    layout->addWidget(m_image, 1);
    layout->addWidget(m_path);
    layout->addLayout(buttons);
    connect(pick, &QPushButton::clicked, this, &ShowPhoto::choose);
    connect(ok, &QPushButton::clicked, this, &ShowPhoto::confirm);
    connect(quit, &QPushButton::clicked, this, &ShowPhoto::cancel);
    pkeyvalue = QStringLiteral("NOSHOW");
}

void ShowPhoto::afterStart(const QVariantList& args)
{
    setPath(args.value(0).toString());
    // An argument that is not given keeps the member's default; one that is no number becomes 0.
    pshowrow = args.value(1, pshowrow).toInt();
    pshowcol = args.value(2, pshowcol).toInt();
    pphotostype = args.value(3, pphotostype).toInt();
    pkeyvalue = QStringLiteral("NOSHOW");
}

QString ShowPhoto::path() const
{
    return m_path->text().trimmed();
}

bool ShowPhoto::hasPicture() const
{
    return !m_image->pixmap().isNull();
}

void ShowPhoto::setPath(const QString& path)
{
    m_path->setText(path.trimmed());
    // A file that cannot be read as an image clears the picture but leaves its path in the box, so
    // `confirm` still returns it; `hasPicture` tells the two cases apart.
    const QImage img = path.trimmed().isEmpty() ? QImage() : QImageReader(path.trimmed()).read();
    m_image->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
}

bool ShowPhoto::choose()
{
    const QString p = env().desktop.chooseFile(this, QStringLiteral("請選一張圖形檔:"), QString());
    if (p.isEmpty())
        return false;
    // Made absolute so that the returned path does not depend on the working directory.
    setPath(QFileInfo(p).absoluteFilePath());
    return true;
}

void ShowPhoto::confirm()
{
    pkeyvalue = path().isEmpty() ? QStringLiteral("NOSHOW") : path();
    release();
}

void ShowPhoto::cancel()
{
    pkeyvalue = QStringLiteral("NOSHOW");
    release();
}

} // namespace vn::framework
