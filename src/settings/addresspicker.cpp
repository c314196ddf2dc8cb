/*
 * Two modal dialogs hand their answer back through pkeyvalue and release(). The address dialog
 * reads the children of the serial picked one level up, passes them to the list dialog as a
 * QVariant, and gives the returned pick string to AddressComposer, which extends the text and
 * keeps the serial for the level below. The text box and the composer both hold the text, so the
 * level and word handlers copy the box into the composer first and write the result back last. The
 * list dialog keeps its rows in the same order as its grid, so one row number indexes both.
 */
#include "settings/addresspicker.h"

#include "framework/controls.h"
#include "framework/registry.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::settings {

namespace {

QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& picture)
{
    auto* b = new framework::SCmdBtn(name, parent, QString());
    b->setIcon(QIcon(picture));
    return b;
}

} // namespace

// ---- seekcity1 ------------------------------------------------------------------

SeekCity1::SeekCity1(framework::FormEnv& env) : StdForms(env)
{
    setWindowTitle(QStringLiteral("縣市資料瀏覽"));
    // The answer starts as "NOSHOW", so until pick() replaces it the dialog reads as nothing
    // chosen.
    pkeyvalue = QString::fromLatin1(kNoShow);
    auto* layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("grid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("縣市名稱"), QStringLiteral("備註")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The filter sees key presses before the table does, which lets Enter choose a row instead of
    // being handled by the grid.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    auto* okButton = pictureButton(this, QStringLiteral("command1"), env.picturesDir() + QStringLiteral("/vnsure.bmp"));
    auto* cancelButton = pictureButton(this, QStringLiteral("command2"), env.picturesDir() + QStringLiteral("/vnquit.bmp"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &SeekCity1::pickCurrent);
    connect(cancelButton, &QPushButton::clicked, this, &SeekCity1::cancel);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row); });
}

// A call without arguments is harmless: value(0) is then an invalid QVariant, which converts to no
// rows and leaves the grid empty.
void SeekCity1::afterStart(const QVariantList& args)
{
    setRows(addressRowsFromArgument(args.value(0)));
}

// m_rows and the grid are filled together and must stay in the same order, because pick() uses a
// grid row number as an index into m_rows.
void SeekCity1::setRows(QList<AddressRow> rows)
{
    m_rows = std::move(rows);
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(m_rows[i].name));
        m_grid->setItem(i, 1, new QTableWidgetItem(m_rows[i].scoop.trimmed()));
    }
    // The current cell is put in column 0 because the event filter accepts Enter only there; Enter
    // then works as soon as the grid has the focus.
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

// A row outside the list, such as the -1 of a grid without a current cell, is ignored and the
// dialog stays open. Otherwise the mark and the pick string are set before release(), so the
// answer is complete when the screen ends.
void SeekCity1::pick(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    pshowmark = true;
    pkeyvalue = addressPickString(m_rows[row]);
    release();
}

void SeekCity1::pickCurrent()
{
    const int row = m_grid->currentRow();
    // Without a current row the first one is taken: -1 with three rows picks row 0. An empty list
    // passes on -1, which pick() ignores.
    pick(row >= 0 ? row : (m_rows.isEmpty() ? -1 : 0));
}

void SeekCity1::cancel()
{
    pshowmark = false;
    pkeyvalue = QString::fromLatin1(kNoShow);
    release();
}

// Return and the keypad's Enter choose the current row, but only from the name column. Answering
// true keeps the table from handling the key as well; everything else goes on to the base class.
bool SeekCity1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_grid && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_grid->currentColumn() == 0) {
            pick(m_grid->currentRow());
            return true;
        }
    }
    return StdForms::eventFilter(watched, e);
}

// ---- getaddr ------------------------------------------------------------------------

GetAddr::GetAddr(framework::FormEnv& env) : StdForms(env)
{
    setWindowTitle(QStringLiteral("地址輸入法"));
    // OK and cancel are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pkeyvalue = QString();
    auto* layout = new QVBoxLayout(this);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("text1"));
    layout->addWidget(m_box);
    auto* levels = new QHBoxLayout;
    const struct {
        const char* caption;
        AddressLevel level;
    } levelButtons[] = {{"縣   市", AddressLevel::City}, {"鄉鎮市區", AddressLevel::District}, {"路 村 街", AddressLevel::Road}};
    int n = 1;
    for (const auto& l : levelButtons) {
        auto* b = new framework::SCmdBtn(QStringLiteral("level%1").arg(n++), this, QString::fromUtf8(l.caption));
        // Copied into a local because the lambda outlives levelButtons, which is gone when the
        // constructor returns.
        const AddressLevel level = l.level;
        connect(b, &QPushButton::clicked, this, [this, level] { levelButton(level); });
        levels->addWidget(b);
    }
    layout->addLayout(levels);
    auto* words = new QGridLayout;
    int i = 0;
    for (const QString& w : addressWords()) {
        auto* b = new framework::SCmdBtn(QStringLiteral("word%1").arg(i + 1), this, w);
        // Without this a click would take the focus from the text box and interrupt typing.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, w] { wordButton(w); });
        // Fifteen buttons to a line: i = 17 lands in row 1, column 2, and the 41 words leave
        // eleven in row 2.
        words->addWidget(b, i / 15, i % 15);
        ++i;
    }
    layout->addLayout(words);
    auto* buttons = new QHBoxLayout;
    auto* okButton = pictureButton(this, QStringLiteral("command1"), env.picturesDir() + QStringLiteral("/vnsure.bmp"));
    auto* cancelButton = pictureButton(this, QStringLiteral("command2"), env.picturesDir() + QStringLiteral("/vnquit.bmp"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &GetAddr::ok);
    connect(cancelButton, &QPushButton::clicked, this, &GetAddr::cancel);
}

void GetAddr::afterStart(const QVariantList& args)
{
    Q_UNUSED(args)
    // Its box takes typing whatever the caller's mode.
    setMode(framework::ScreenMode::Adding);
}

void GetAddr::levelButton(AddressLevel level)
{
    // The box may have been typed in since the last button, so its text replaces the composer's
    // before anything is added.
    m_composer.text = m_box->text();
    auto rows = addressLevel(env().store, m_composer.parentFor(level));
    // After a failed read the box and the serials picked so far stay as they were.
    if (!showFailure(rows.status()))
        return;
    QString pick;
    // A chooseRow that is set takes precedence, and the registry is then not asked. With neither,
    // pick stays empty and becomes "NOSHOW" below, so the text is not changed.
    if (chooseRow) {
        pick = chooseRow(*rows);
    } else if (env().registry) {
        pick = env().registry->openModal(env(), QStringLiteral("seekcity1"), {addressRowsArgument(*rows)}).toString();
    }
    m_composer.applyPick(level, pick.isEmpty() ? QString::fromLatin1(kNoShow) : pick);
    showText();
}

void GetAddr::wordButton(const QString& word)
{
    m_composer.text = m_box->text();
    m_composer.appendWord(word);
    showText();
}

// The cursor goes to the end and the focus back to the box, so typing continues behind the part
// just added.
void GetAddr::showText()
{
    m_box->setText(m_composer.text);
    m_box->setFocus();
    m_box->setCursorPosition(int(m_composer.text.size()));
}

// The text is answered as it stands, blanks included; an empty box gives the same answer as
// cancel.
void GetAddr::ok()
{
    pkeyvalue = m_box->text();
    release();
}

void GetAddr::cancel()
{
    pkeyvalue = QString();
    release();
}

// The name "seekcity1" must match the one levelButton() opens, or the level buttons find no list.
void registerAddressScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("getaddr"), [](framework::FormEnv& env) { return std::make_unique<GetAddr>(env); });
    registry.add(QStringLiteral("seekcity1"), [](framework::FormEnv& env) { return std::make_unique<SeekCity1>(env); });
}

} // namespace vn::settings
