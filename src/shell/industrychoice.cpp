/*
 * Builds and runs the window that asks for the industry on a first start. runFirstStartChoice
 * makes the form through the registry, so registerMenuScreens must have run on it before. A click
 * on an area, or Yes at the exit picture, goes through choose to saveIndustryChoice, and only a
 * successful save sets the flag that is handed back at the end. Every way out releases the form,
 * while a failed save leaves it open for another try.
 */
#include "shell/industrychoice.h"
#include "core/messages.h"

#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/registry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace vn::shell {

namespace {

// The form's own name, its registry key and the lookup in runFirstStartChoice must agree, so all
// three use this constant.
const QString kName = QStringLiteral("kxchoice");

// One of the three industries: a bordered area under which the pointer is a hand.
QPushButton* hotspot(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: 2px solid #5a7; background: transparent; font-size: 16px; }"
                                    "QPushButton:hover { border-color: #2a5; }"));
    b->setGeometry(at);
    return b;
}

} // namespace

store::Status saveIndustryChoice(core::Globals& g, const QString& industry)
{
    // Both old values are read before anything is set, because saveSettings takes the changed
    // globals and a failed save has to put them back.
    const QString firstStart = g.getNmark(QStringLiteral("0"), core::m0_90_firststart, 1);
    const QString before = g.getmark(core::m339_industry, 1);
    g.setmark(QStringLiteral("0"), core::m0_90_firststart, QStringLiteral("1"));
    g.setmark(QStringLiteral("m"), core::m339_industry, industry);
    store::Status saved = core::saveSettings(g);
    if (!saved) {
        g.setmark(QStringLiteral("0"), core::m0_90_firststart, firstStart);
        g.setmark(QStringLiteral("m"), core::m339_industry, before);
    }
    return saved;
}

IndustryChoice::IndustryChoice(framework::FormEnv& env) : StdForms(env, kName)
{
    setWindowTitle(QStringLiteral("系統版本選擇視窗"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    pxytype = 5;
    // Comes before the children are placed: rect(), width() and height() below are read from this
    // size.
    setFixedSize(640, 400);
    // Made before the other children, since Qt stacks later siblings on top; created last, the
    // picture would cover the labels and buttons.
    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("image1"));
    background->setGeometry(rect());
    background->setScaledContents(true);
    background->setPixmap(QPixmap(env.picturesDir() + QStringLiteral("/vn_kxv50_choice.jpg")));
    // Each label spans the window's width, so its text is centred in the window; size 26 gives a
    // height of 38.
    auto text = [this](const QString& name, const QString& caption, int y, int size) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("background: transparent; font-size: %1px;").arg(size));
        l->setGeometry(0, y, width(), size + 12);
    };
    text(QStringLiteral("label1"), QStringLiteral("第一次進入系統"), 30, 26);
    text(QStringLiteral("label2"), QStringLiteral("請選擇使用版本"), 80, 20);
    text(QStringLiteral("label3"), QStringLiteral("(版本設定可於參數設定中重新設定)"), 330, 14);
    const struct {
        const char* name;
        const char* text;
        const char* value;
    } spots[] = {{"hotspot1", "醫學美容", "0"}, {"hotspot2", "課程服務", "1"}, {"hotspot3", "服務消費", "2"}};
    // The left edges are 50, 240 and 430: areas 160 wide with 30 between them, the last ending at
    // 590 of 640.
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = hotspot(this, QString::fromLatin1(spots[i].name), QString::fromUtf8(spots[i].text),
                                 QRect(50 + i * 190, 150, 160, 140));
        // Captured by value, because `spots` and `i` are gone by the time of the click.
        const QString value = QString::fromLatin1(spots[i].value);
        connect(b, &QPushButton::clicked, this, [this, value] { (void)choose(value); });  // shown
    }
    auto* exit = new QPushButton(this);
    exit->setObjectName(QStringLiteral("image2"));
    exit->setFlat(true);
    exit->setCursor(Qt::PointingHandCursor);
    exit->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnexit3.gif")));
    exit->setIconSize(QSize(40, 40));
    exit->setToolTip(QStringLiteral("離開系統"));
    exit->setGeometry(width() - 60, height() - 60, 48, 48);
    connect(exit, &QPushButton::clicked, this, &IndustryChoice::exitClicked);
}

bool IndustryChoice::choose(const QString& industry)
{
    if (store::Status s = saveIndustryChoice(g(), industry); !s) {
        core::msgbox(g(), QStringLiteral("W") + s.message());
        return false;
    }
    m_chosen = true;
    core::msgbox(g(), QStringLiteral("S系統行業別設定完成,請關閉本系統,重新進入"));
    release();
    return true;
}

void IndustryChoice::exitClicked()
{
    // If the save behind Yes fails, choose has already told the user and the window stays open.
    if (core::msgbox(g(), QStringLiteral("Y未選擇軟體版本,系統預設「療程管理」")) == core::Answer::Yes)
        (void)choose(QStringLiteral("0"));  // shown
    else
        release();
}

void IndustryChoice::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: nothing is written.
    if (!isReleased())
        release();
    event->accept();
}

void registerMenuScreens(framework::ScreenRegistry& registry)
{
    registry.add(kName, [](framework::FormEnv& env) { return std::make_unique<IndustryChoice>(env); });
}

bool runFirstStartChoice(framework::FormEnv& env)
{
    // False also covers a missing registry, a form that could not be made and one that did not
    // start, so it does not prove that the user was asked.
    if (!env.registry)
        return false;
    std::unique_ptr<framework::StdForms> form = env.registry->make(env, kName);
    auto* choice = qobject_cast<IndustryChoice*>(form.get());
    if (!choice || !choice->start())
        return false;
    framework::runModalForm(env, *choice);
    choice->release();
    return choice->chosen();
}

} // namespace vn::shell
