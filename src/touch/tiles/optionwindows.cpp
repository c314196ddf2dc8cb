/*
 * Builds the option windows and the quantity keypad and runs each until it closes. A request
 * becomes an `OptionWindow` state that lives as long as the call; button signals change it through
 * the option functions, and the rows and text boxes are redrawn from it after each signal. The
 * same object serves those functions as their `OptionDialogs`, so a limit message or a keypad can
 * open while the option window is still up. The answer is the state's `choice`, with `lRet`
 * telling whether the window was accepted.
 */
#include "touch/tiles/optionwindows.h"

#include "core/messages.h"
#include "touch/fingerrules.h"
#include "touch/sales/touchkeypad.h"
#include "touch/sales/touchwindows.h"
#include "touch/tiles/buttonrowview.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vn::touch {

namespace {

// How many buttons a row has and how many stand in a line, by window form.
struct RowShape {
    // `full` and `handHeld` count the buttons of a row, the column fields how many stand side by
    // side: 16 in 4 columns and 8 in 2 both make four lines.
    ButtonRole role;
    int full, fullColumns, handHeld, handHeldColumns;
    const char* caption;
};

const RowShape kShapes[] = {
    {ButtonRole::Sizes, 6, 6, 4, 4, "尺寸"},
    {ButtonRole::TasteGroups, 6, 6, 4, 4, "調味類別"},
    {ButtonRole::Tastes, 16, 4, 8, 2, "調味"},
    {ButtonRole::PackageGroups, 6, 6, 4, 4, "套餐類別"},
    {ButtonRole::PackageItems, 16, 4, 8, 2, "套餐內容"},
};

const RowShape& shapeOf(ButtonRole role)
{
    for (const RowShape& s : kShapes)
        if (s.role == role)
            return s;
    // A role without an entry gets the shape of the sizes; the five roles the windows use all have
    // their own.
    return kShapes[0];
}

constexpr int kMaxQuantity = 99999;     // five places in a package entry

} // namespace

// The store and the marks are kept by reference and must outlive this object; the defaults and
// decimals are copied.
TouchOptionWindows::TouchOptionWindows(QWidget* parent, store::Store& st, const TouchMarks& marks,
                                       const ButtonDefaults& defaults, Decimals decimals)
    : run([](QDialog& d) { d.exec(); }), m_parent(parent), m_store(st), m_marks(marks), m_defaults(defaults),
      m_decimals(decimals)
{
}

void TouchOptionWindows::tell(const QString& message) { core::msgbox(message); }

OptionWindow TouchOptionWindows::windowFor(const OptionRequest& request, bool handHeld) const
{
    OptionWindow w;
    w.board.defaults = m_defaults;
    w.board.ptsmenuno = request.tsmno;
    w.board.ptskno = request.kpkno;
    w.board.ptsgno = request.gpkno;
    w.board.podatatype = request.podatatype;
    // The window starts from the line's earlier choice, so options already taken are still in the
    // selection texts. `lRet` is cleared here and gets its answer in `show`.
    w.choice = request.start;
    w.choice.lRet = false;
    w.cPridec = m_decimals.cPridec;
    w.cQtydec = m_decimals.cQtydec;
    w.cAmodec = m_decimals.cAmodec;
    w.handHeld = handHeld;
    readOptionMarks(w, m_marks);
    return w;
}

OptionChoice TouchOptionWindows::sizesAndTastes(const OptionRequest& request, bool handHeld)
{
    OptionWindow w = windowFor(request, handHeld);
    // `show` fetches these rows by role, so each one it lists must be made here first.
    for (ButtonRole r : {ButtonRole::Sizes, ButtonRole::TasteGroups, ButtonRole::Tastes})
        w.board.makeRow(r, handHeld ? shapeOf(r).handHeld : shapeOf(r).full);
    w.stextbox1 = w.choice.lcSmemon;
    w.stextbox2 = w.choice.lcOmemon;
    // `lnSizeprice` keeps the last price even after the size was dropped, so it is shown only
    // while a size is selected.
    w.stextbox3 = w.choice.lcSmemo.trimmed().isEmpty() ? Decimal(0) : w.choice.lnSizeprice;
    w.stextbox4 = w.choice.lnOaddprice;
    openSizesAndTastes(m_store, w);
    // On cancel the answer still carries what was touched, with `lRet` false; the caller has to
    // look at `lRet` before using the rest.
    return show(w, false, request.goodname);
}

OptionChoice TouchOptionWindows::packageItems(const OptionRequest& request, bool handHeld)
{
    OptionWindow w = windowFor(request, handHeld);
    for (ButtonRole r : {ButtonRole::PackageGroups, ButtonRole::PackageItems})
        w.board.makeRow(r, handHeld ? shapeOf(r).handHeld : shapeOf(r).full);
    w.stextbox1 = w.choice.lcPmemon;
    w.stextbox3 = w.choice.lnPaddprice;
    openPackage(m_store, w);
    OptionChoice answer = show(w, true, request.goodname);
    // A cancelled package window leaves the line's items as they were.
    return answer.lRet ? answer : request.start;
}

OptionChoice TouchOptionWindows::show(OptionWindow& w, bool package, const QString& goodname)
{
    const QString name = QString::fromLatin1(w.handHeld ? (package ? "mtsbomadd2" : "mtsbomadd1") : (package ? "tsbomadd2" : "tsbomadd1"));
    const QString caption = goodname.trimmed() + (package ? QStringLiteral(" 套餐選擇") : QStringLiteral(" 尺寸調味選擇"));
    FingerWindow win(name, caption, m_parent, false);
    QList<QPair<ButtonRole, ButtonRowView*>> views;
    for (ButtonRole r : package ? QList<ButtonRole>{ButtonRole::PackageGroups, ButtonRole::PackageItems}
                                : QList<ButtonRole>{ButtonRole::Sizes, ButtonRole::TasteGroups, ButtonRole::Tastes}) {
        const RowShape& s = shapeOf(r);
        auto* title = new QLabel(QString::fromUtf8(s.caption), &win);
        win.body()->addWidget(title);
        auto* view = new ButtonRowView(w.board.row(r), w.handHeld ? s.handHeldColumns : s.fullColumns, &win);
        // Tastes and package items stand in four lines and the other rows in one, so they get
        // three times the stretch.
        win.body()->addWidget(view, r == ButtonRole::Tastes || r == ButtonRole::PackageItems ? 3 : 1);
        views.append({r, view});
    }
    auto* boxes = new QGridLayout;
    QHash<int, QLabel*> box;
    // A box takes two grid columns, the label at `col * 2` and the value beside it. Column 1 thus
    // lands on grid columns 2 and 3, which is why the stretches below go to 1 and 3.
    auto addBox = [&](int n, const QString& label, int row, int col) {
        boxes->addWidget(new QLabel(label, &win), row, col * 2);
        auto* l = new QLabel(&win);
        l->setObjectName(QStringLiteral("stextbox%1").arg(n));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setWordWrap(true);
        boxes->addWidget(l, row, col * 2 + 1);
        box.insert(n, l);
    };
    if (package) {
        addBox(1, QStringLiteral("套餐"), 0, 0);
        addBox(3, QStringLiteral("加價"), 0, 1);
    } else {
        addBox(1, QStringLiteral("尺寸"), 0, 0);
        addBox(3, QStringLiteral("價格"), 0, 1);
        addBox(2, QStringLiteral("調味"), 1, 0);
        addBox(4, QStringLiteral("加價"), 1, 1);
    }
    boxes->setColumnStretch(1, 3);
    boxes->setColumnStretch(3, 1);
    win.body()->addLayout(boxes);

    auto showAll = [&] {
        for (const auto& [role, view] : views)
            view->show(w.board.row(role));
        box.value(1)->setText(w.stextbox1);
        box.value(3)->setText(plainNumber(w.stextbox3));
        // Boxes 2 and 4 do not exist in the package form; looking them up there would give a null
        // label.
        if (!package) {
            box.value(2)->setText(w.stextbox2);
            box.value(4)->setText(plainNumber(w.stextbox4));
        }
    };
    for (const auto& [role, view] : views) {
        // The lambdas need a plain variable, since capturing a structured binding is not allowed
        // before C++20. It is captured by value because it ends with each turn of the loop, long
        // before a signal arrives.
        const ButtonRole r = role;
        // The state, the views and the boxes are captured by reference. That holds because `win`
        // is the context of the connections and is destroyed when this call ends, so no signal can
        // reach them later.
        QObject::connect(view, &ButtonRowView::touched, &win, [&, r](int i) {
            if (r == ButtonRole::TasteGroups)
                tasteGroupTouch(m_store, w, i);
            else if (r == ButtonRole::PackageGroups)
                packageGroupTouch(m_store, w, i);
            else
                optionTouch(m_store, w, r, i, *this);
            showAll();
        });
        QObject::connect(view, &ButtonRowView::pageBack, &win, [&, r] {
            pageBack(m_store, w, r);
            showAll();
        });
        QObject::connect(view, &ButtonRowView::pageForward, &win, [&, r] {
            pageForward(m_store, w, r);
            showAll();
        });
    }
    showAll();
    win.finish();
    if (w.handHeld)
        win.resize(480, 760);
    else
        win.resize(1100, 720);
    OptionWindow* outer = m_current;
    m_current = &w;
    run(win);
    // Putting the former pointer back keeps `current()` right when one option window is run inside
    // another, and gives null after the outermost.
    m_current = outer;
    w.choice.lRet = win.result() == QDialog::Accepted;
    return w.choice;
}

int TouchOptionWindows::quantity(int start, bool handHeld)
{
    // Both the number shown at first and the answer on cancel: 0 or less becomes 1, and 120000
    // becomes 99999.
    const int fallback = start > 0 ? std::min(start, kMaxQuantity) : 1;
    for (;;) {
        FingerWindow w(handHeld ? QStringLiteral("mtqtyadd") : QStringLiteral("tqtyadd"), QStringLiteral("請輸入數量"), m_parent, true);
        QLineEdit* qty = w.field(QStringLiteral("qty"), QStringLiteral("數量"), QString::number(fallback));
        w.finish();
        run(w);
        if (w.result() != QDialog::Accepted)
            return fallback;
        bool ok = false;
        // An empty text or "2.5" fails the conversion and "0" fails the range; each is told, and
        // the keypad opens again with the starting number.
        const int n = qty->text().trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= kMaxQuantity)
            return n;
        tell(QStringLiteral("S 數量請輸入1至%1之間的整數").arg(kMaxQuantity));
    }
}

} // namespace vn::touch
