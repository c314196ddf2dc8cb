// Each industry's day at the real program, on a new folder, through its
// windows by keys and clicks: the first start and its industry choice, the
// log-in, the masters made on their screens, the day's documents, a browse
// list and a report, and the way out through the menu with code 0. Each
// day is one table of steps, put together from the parts the industries
// share (the first customer, the courses and their order, the trade, the
// clinic, the counter station); every step checks what its window shows.
//
// VN_DAY_KEEP=1 keeps the program folders of the days for a look at their
// data; a failed step names the window on top and its widgets.
#include "days/daydriver.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/browselist.h"
#include "framework/stdforms.h"
#include "support/pdftext.h"
#include "support/storefixture.h"
#include "touch/sales/salesdesk.h"
#include "touch/sales/tssales.h"
#include "touch/tables/tableplan.h"
#include "touch/tables/tsplan.h"
#include "touch/touchsettings.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>

using namespace vn;
using test::Day;
using test::Step;

namespace {

// The settings a day starts from once the industry is chosen: one user who
// logs in, and the add-ons the day uses switched on.
void prepareFolder(const QString& home, const std::optional<store::StoreConfig>& server)
{
    // ASSERT_TRUE can stand only in a function that returns void, so this one reports trouble
    // through the test itself and hands nothing back. The settings are loaded first because the
    // program's first start has already written its industry choice into them; the day's marks are
    // laid on top and the whole is saved again.
    core::Globals g;
    g.home = home;
    ASSERT_TRUE(core::loadSettings(g));
    g.padMarks();
    g.setmark(QString(), core::m40_password, QStringLiteral("1"));
    g.setmark(QStringLiteral("2"), core::m2_346_loginmode, QStringLiteral("0"));
    // The user name is filled with blanks to 10 characters and the password to 15. logIn types the
    // same two without the blanks, so a change here has to be made there as well.
    g.setmark(QStringLiteral("2"), core::m2_1_username, QStringLiteral("BOSS      "));
    g.setmark(QStringLiteral("2"), core::m2_11_password, QStringLiteral("day-pass       "));
    // warehouses, cheques, transfers, prepayments, instalments, the clinic
    for (int addOn : {155, 206, 208, 147, 151, int(core::m5_273_clinic)})
        g.setmark(QStringLiteral("5"), addOn, QStringLiteral("1"));
    // The counter station sells to the day's first customer.
    g.settsmark(QStringLiteral("j"), touch::tsj_201_walkin, QStringLiteral("00001     "));
    // With a server given, the next start of the program opens its data there. Without one, the
    // engine and connection settings stay as they were loaded.
    if (server) {
        g._xdbengine = QStringLiteral("postgresql");
        g._xdbhost = server->host;
        g._xdbport = server->port;
        g._xdbname = server->database;
        g._xdbuser = server->user;
    }
    ASSERT_TRUE(core::saveSettings(g));
}

// The common form of a step's check: an empty text means the check holds, any other text says what
// is wrong. The argument `what` is built before the call even when `held` is true, so it must not
// follow a pointer that `held` has just tested for null.
QString missing(bool held, const QString& what)
{
    return held ? QString() : what;
}

// ---- steps every industry shares ------------------------------------------

Step chooseIndustry(const char* hotspot)
{
    // The only step of a folder's first start. The choice is found by the name of its hotspot
    // button and not by a window title, so all top-level windows are looked through.
    return {"首次啟動:選擇行業別",
            [hotspot](Day& d) {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (QAbstractButton* b = d.button(top, QString::fromLatin1(hotspot))) {
                        // The return after the click keeps it to one window and skips the notYet
                        // below, which is for the case that no window has the button so far.
                        d.click(b);
                        return;
                    }
                d.notYet(QStringLiteral("no industry choice"));
            },
            [](Day& d) { return missing(d.messages().join(u'|').contains(QStringLiteral("系統行業別設定完成")), QStringLiteral("no restart message")); }};
}

// Has to be the first step of a walk on a prepared folder, the touch walk included. It holds once
// the login window is gone and no other window is on top, which is the state the menu steps start
// from.
Step logIn()
{
    return {"登入", [](Day& d) {
                framework::StdForms* f = d.form(QStringLiteral("系統登入處理"));
                if (!f)
                    return d.notYet(QStringLiteral("no login window"));
                d.type(d.find<QLineEdit>(f, QStringLiteral("userid")), QStringLiteral("BOSS"));
                d.type(d.find<QLineEdit>(f, QStringLiteral("password")), QStringLiteral("day-pass"));
                d.click(d.button(f, QStringLiteral("進入系統")));
            },
            [](Day& d) { return missing(!d.form(QStringLiteral("系統登入處理")) && d.top() == nullptr, QStringLiteral("still at the login")); }};
}

// Comes last in a day at the desk. It has no check of its own, because no window is left to look
// at; expectDay judges the way out by the exit code.
Step exitProgram()
{
    return {"結束系統作業", [](Day& d) { d.menu(QStringLiteral("結束系統作業")); }, {}};
}

using Fields = std::vector<std::pair<const char*, QString>>;

// Opens the window of a menu entry; holds once it is on top.
Step open(const char* entry, const char* title)
{
    // Both names are kept as plain pointers and read when the step runs, so they must outlive the
    // call: string literals, or texts held as courseDay holds them. Entry and title are separate
    // because many menu entries differ from the title of the window they open. In the check
    // d.top() is tested first, or a missing window and an empty top would compare as equal nulls
    // and pass.
    return {entry, [entry](Day& d) { d.menu(QString::fromUtf8(entry)); },
            [title](Day& d) { return missing(d.top() && d.form(QString::fromUtf8(title)) == d.top(), QStringLiteral("the window is not on top")); }};
}

// Leaves the window on top by its 離開 button.
Step close(const char* title)
{
    // Windows name their leaving button in two ways: closebtn is tried first, and quitbtn is taken
    // when there is none. Report windows use exitbtn and the clinic's counter cmdclose, so those
    // are left by steps of their own.
    return {"離開", [title](Day& d) {
                framework::StdForms* f = d.form(QString::fromUtf8(title));
                QAbstractButton* b = d.button(f, QStringLiteral("closebtn"));
                d.click(b ? b : d.button(f, QStringLiteral("quitbtn")));
            },
            [title](Day& d) { return missing(!d.form(QString::fromUtf8(title)), QStringLiteral("the window is still open")); }};
}

// Types each field and leaves it with Tab, as a person fills a form.
void fill(Day& d, QWidget* f, const Fields& fields)
{
    // The fields are filled in the order given, so a field that others depend on belongs first. A
    // path such as "ctmno.text1" names a widget inside its container. The first field not found
    // ends the filling, and the rest stay untouched.
    for (const auto& [path, text] : fields) {
        QWidget* w = d.find(f, QString::fromLatin1(path));
        if (!w)
            return d.problem(QStringLiteral("no field ") + QString::fromLatin1(path));
        // Text and Tab belong together: leaving the field is what lets the form take the value and
        // look up what hangs on it, such as a customer's name, before the next field is typed.
        d.type(w, text);
        d.key(w, Qt::Key_Tab);
    }
}

// The text a field shows.
QString shows(Day& d, QWidget* f, const char* path)
{
    // Line edits are tried before labels, so typed and looked-up values are read the same way.
    // Blanks at both ends are cut, which lets a padded value equal the plain text of the step.
    if (auto* e = d.find<QLineEdit>(f, QString::fromLatin1(path)))
        return e->text().trimmed();
    if (auto* l = d.find<QLabel>(f, QString::fromLatin1(path)))
        return l->text().trimmed();
    // A missing field gives a text in brackets instead of an empty one, so a comparison with the
    // expected value fails and its message names the path.
    return QStringLiteral("(no field %1)").arg(QString::fromLatin1(path));
}

// What the form shows once a save went through: browsing again, the fields
// as typed.
QString savedShowing(Day& d, QWidget* form, const Fields& expect)
{
    // Callers pass on what d.form found without testing it; qobject_cast of a null pointer is null
    // again and ends in "no window".
    auto* f = qobject_cast<framework::StdForms*>(form);
    if (!f)
        return QStringLiteral("no window");
    // The mode has to be tested before the fields. A form whose save was refused still shows
    // exactly what was typed, so comparing the fields alone would let a failed save pass.
    if (f->pcondflag != framework::ScreenMode::Browsing)
        return QStringLiteral("not saved: the window is still in mode %1").arg(f->pcondflag);
    // Texts must match in full and are compared as the field shows them. Where the program
    // reformats or fills in a value, the step's expected fields have to carry the shown form or
    // leave the field out.
    for (const auto& [path, text] : expect)
        if (shows(d, f, path) != text)
            return QStringLiteral("%1 shows \"%2\", not \"%3\"").arg(QString::fromLatin1(path), shows(d, f, path), text);
    return QString();
}

using Cells = std::vector<std::pair<const char*, QString>>;

// The column of `view` whose caption, blanks taken out, is `caption`.
int columnOf(QTableView* view, const QString& caption)
{
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->model()->headerData(c, Qt::Horizontal).toString().remove(u' ').remove(u'\u3000') == caption)
            return c;
    return -1;
}

// Types a line into the grid `path` of `f`, cell by cell as a person does:
// the cell chosen, its text typed (the first key opens the cell's editor),
// Tab to the next.
void typeLine(Day& d, QWidget* f, const char* path, int row, const Cells& cells)
{
    // `row` counts from 0. Lines have to be typed from the top down, because a missing line is
    // made by one press of the insert button: row 1 can be reached when the grid holds one line,
    // row 2 then not yet. Each cell's text needs at least one character, as the first one is taken
    // by itself below.
    auto* view = d.find<QTableView>(f, QString::fromLatin1(path));
    if (!view)
        return d.problem(QStringLiteral("no grid ") + QString::fromLatin1(path));
    for (const auto& [caption, text] : cells) {
        const int col = columnOf(view, QString::fromUtf8(caption));
        if (col < 0) {
            // The captions are listed in the message as the grid has them, blanks included, so a
            // renamed column can be told from a wrong grid.
            QStringList captions;
            for (int c = 0; c < view->model()->columnCount(); ++c)
                captions.append(view->model()->headerData(c, Qt::Horizontal).toString());
            return d.problem(QStringLiteral("no column %1 among %2").arg(QString::fromUtf8(caption), captions.join(u'|')));
        }
        // A new line by the grid's insert button.
        if (row >= view->model()->rowCount())
            d.click(d.button(view->parentWidget(), QStringLiteral("scmdbtn1")));
        // Asked a second time because the press may not have brought a line, for example when the
        // grid refuses input in the form's present mode. Going on would choose a cell that does
        // not exist.
        if (row >= view->model()->rowCount())
            return d.problem(QStringLiteral("the grid has no line %1").arg(row + 1));
        // The editor is found through the application's focus further down, so the window has to
        // be active and the grid must hold the focus before the key is sent.
        Day::activate(view);
        view->setFocus(Qt::MouseFocusReason);
        // The current cell decides where the editor opens. It is chosen anew for each cell by its
        // caption, so the columns may be given in an order other than the grid's, and the Tab that
        // ends the cell before need not land on the right one.
        view->setCurrentIndex(view->model()->index(row, col));
        // The first key opens the cell's editor and is typed into it.
        QKeyEvent first(QEvent::KeyPress, text.at(0).unicode() < 0x80 ? QTest::asciiToKey(text.at(0).toLatin1()) : Qt::Key_unknown,
                        Qt::NoModifier, text.left(1));
        // sendEvent returns after the grid has handled the key, so the editor is there on the next
        // line. asciiToKey knows ASCII characters only; for "總倉" the key code is therefore
        // Key_unknown and the event's text carries 總.
        QApplication::sendEvent(view, &first);
        QWidget* editor = QApplication::focusWidget();
        // With the focus still on the grid, or on nothing, no editor came up: the cell may be
        // read-only or the form not in an editing mode. The message names the widget that has the
        // focus instead.
        if (!editor || editor == view)
            return d.problem(QStringLiteral("typing into %1 opened no editor (the focus on %2 %3)")
                                 .arg(QString::fromUtf8(caption), editor ? QString::fromLatin1(editor->metaObject()->className()) : QStringLiteral("nothing"),
                                      editor ? editor->objectName() : QString()));
        // The first character is already in the editor. For "W1" the key above brought the W, and
        // just the 1 is typed here; typing the whole text would leave "WW1".
        d.typeKeys(editor, text.mid(1));
        // Tab goes to the editor and not to the grid, because it is the editor that has to hand
        // over its text and close.
        QTest::keyClick(editor, Qt::Key_Tab);
    }
}

// The text of a grid's cell.
QString cell(Day& d, QWidget* f, const char* path, int row, const char* caption)
{
    // The text comes as the grid displays it, so numbers carry their decimals: a transfer of 3
    // reads "3.000". A missing grid gives a text in brackets, which no expected value equals.
    auto* view = d.find<QTableView>(f, QString::fromLatin1(path));
    if (!view)
        return QStringLiteral("(no grid)");
    const int col = columnOf(view, QString::fromUtf8(caption));
    return view->model()->index(row, col).data().toString().trimmed();
}

// A record made on its screen: 新增, the fields typed, 存檔, and "是否繼續"
// answered 否; holds when the window shows the saved record.
Step newRecord(const char* name, const char* title, Fields fields, Fields expect = {})
{
    // `expect` is left out when the window shows the record just as typed. It is given when the
    // program numbers the record itself, as with a customer typed by name and shown as 00001, or
    // when a field such as the amount of a cheque is not to be compared.
    if (expect.empty())
        expect = fields;
    // The lambdas hold copies of the fields, since they run long after this function has returned.
    // The title is copied as a pointer only, so its text has to live until then.
    return {name,
            [title, fields](Day& d) {
                framework::StdForms* f = d.form(QString::fromUtf8(title));
                if (!f)
                    return d.problem(QStringLiteral("no window ") + QString::fromUtf8(title));
                d.click(d.button(f, QStringLiteral("newbtn")));
                fill(d, f, fields);
                // The answer is laid ready before 存檔 is clicked, because the question comes up
                // while that click is still being handled; laid afterwards it would come too late.
                // The same order is kept wherever a step saves.
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [title, expect](Day& d) { return savedShowing(d, d.form(QString::fromUtf8(title)), expect); }};
}

// A document typed on its screen: 新增, the header's fields, its lines,
// 存檔; holds when the window shows it saved with the fields `expect`.
Step newDocument(const char* name, const char* title, Fields header, std::vector<Cells> lines, Fields expect)
{
    // Unlike newRecord, this one always takes its expected fields from the caller, because a
    // document shows totals nobody typed: a purchase of 10 at 60 is expected to show the amount
    // 600.
    return {name,
            [title, header, lines](Day& d) {
                framework::StdForms* f = d.form(QString::fromUtf8(title));
                if (!f)
                    return d.problem(QStringLiteral("no window ") + QString::fromUtf8(title));
                d.click(d.button(f, QStringLiteral("newbtn")));
                // The header goes before the lines, so the supplier or customer is already known
                // when the goods are entered.
                fill(d, f, header);
                // The place of an entry in `lines` is its row in the grid. Going upwards from 0
                // meets typeLine's need that the lines above are already there.
                for (int row = 0; row < int(lines.size()); ++row)
                    typeLine(d, f, "xbrowse1.grid1", row, lines[row]);
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [title, expect](Day& d) { return savedShowing(d, d.form(QString::fromUtf8(title)), expect); }};
}

// A step of its own kind, written where it stands.
Step act(const char* name, const char* title, std::function<void(Day&, framework::StdForms*)> action,
         std::function<QString(Day&, framework::StdForms*)> seen)
{
    // For windows that are open when the step starts and still open when it is checked. Neither
    // `action` nor `seen` is called with a null form, so both may use it untested. When the action
    // closes its window, inWindow is the one to take.
    return {name,
            [title, action](Day& d) {
                framework::StdForms* f = d.form(QString::fromUtf8(title));
                if (!f)
                    return d.problem(QStringLiteral("no window ") + QString::fromUtf8(title));
                action(d, f);
            },
            [title, seen](Day& d) {
                framework::StdForms* f = d.form(QString::fromUtf8(title));
                return f ? seen(d, f) : QStringLiteral("no window ") + QString::fromUtf8(title);
            }};
}

// The sale paid: 應收沖帳 loads the customer's open sales, the cash is
// spread over them.
std::vector<Step> receipt(const QString& customer, const QString& amount)
{
    // A literal, so the pointer stays good for the steps that keep it. Menu entry and window title
    // are the same here, which is why open gets it twice.
    const char* title = "應收沖帳管理系統";
    return {open(title, title),
            act("收款沖帳", title,
                [customer, amount](Day& d, framework::StdForms* f) {
                    // The order counts: the customer has to be in before loadbtn can fetch that
                    // customer's open sales, and both the sales and the cash have to be there
                    // before autobtn can spread the one over the other.
                    d.click(d.button(f, QStringLiteral("newbtn")));
                    fill(d, f, {{"ctmno.text1", customer}});
                    d.click(d.button(f, QStringLiteral("loadbtn")));
                    fill(d, f, {{"cashpay.text1", amount}});
                    d.click(d.button(f, QStringLiteral("autobtn")));
                    d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                    d.click(d.button(f, QStringLiteral("savebtn")));
                },
                [customer, amount](Day& d, framework::StdForms* f) {
                    // totpay is not typed by the step. Its equalling the cash shows that the
                    // amount was really taken up by the receipt and does not just stand in the
                    // cash field.
                    return savedShowing(d, f, {{"ctmno.text1", customer}, {"totpay.text1", amount}});
                }),
            close(title)};
}

// The preview on screen.
QPrintPreviewDialog* previewShown()
{
    // The preview is Qt's own dialog and not a StdForms, so Day::form cannot return it and the
    // top-level windows are searched instead. A dialog that is closed but not yet destroyed is
    // hidden and does not count, which the step that closes the preview relies on.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(top); p && p->isVisible())
            return p;
    return nullptr;
}

// The text of the pages a preview shows: painted again, as the preview
// paints them, into a PDF that is read back.
QString previewText(QPrintPreviewDialog* preview)
{
    // Removes itself and the PDF when the function returns; the text has been read by then.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    // The preview's own page and resolution.
    QPrinter printer(QPrinter::ScreenResolution);
    // Everything that decides the layout is copied from the preview's printer: full page, page
    // layout and resolution. With other values the report could break its lines or pages elsewhere
    // than on screen.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(preview->printer()->fullPage());
    printer.setPageLayout(preview->printer()->pageLayout());
    printer.setResolution(preview->printer()->resolution());
    printer.setOutputFileName(pdf);
    // The signal is the one the preview itself sends when it needs its pages, so whatever the
    // report connected to it paints here as well, onto the PDF printer instead of the screen.
    Q_EMIT preview->paintRequested(&printer);
    return test::pdfText(pdf);
}

// The report of `entry` previewed on screen: holds when its pages show
// every text of `shows`; the preview and the report window closed.
std::vector<Step> report(const char* entry, const char* title, QStringList shows)
{
    // Four steps that belong together: open the window, show the preview, close the preview, leave
    // the window. The preview must go before the window is left, and the last step uses exitbtn,
    // which close does not look for.
    return {open(entry, title),
            act("螢幕預視", title, [](Day& d, framework::StdForms* f) { d.click(d.button(f, QStringLiteral("prvbtn"))); },
                [shows](Day&, framework::StdForms*) -> QString {
                    QPrintPreviewDialog* p = previewShown();
                    if (!p)
                        return QStringLiteral("no preview");
                    const QString text = previewText(p);
                    // isNull and isEmpty differ here. A null text means the pages could not be
                    // read back, and the step is content with the preview alone; an empty text
                    // that is not null goes on and fails at the first entry of `shows`.
                    if (text.isNull())
                        return QString();   // no pdftotext: the preview's being there is all that is seen
                    // The first text not found ends the check. The message quotes at most 800
                    // characters of the pages, enough to see which report came up.
                    for (const QString& t : shows)
                        if (!text.contains(t))
                            return QStringLiteral("the preview does not show \"%1\": %2").arg(t, text.left(800));
                    return QString();
                }),
            {"關閉預視", [](Day&) {
                 // reject hides the dialog just as Esc would, and previewShown then no longer
                 // finds it.
                 if (QPrintPreviewDialog* p = previewShown())
                     p->reject();
             },
             [](Day&) { return missing(!previewShown(), QStringLiteral("the preview is still open")); }},
            {"結束離開", [title](Day& d) { d.click(d.button(d.form(QString::fromUtf8(title)), QStringLiteral("exitbtn"))); },
             [title](Day& d) { return missing(!d.form(QString::fromUtf8(title)), QStringLiteral("the report window is still open")); }}};
}

// A modal window on top, by its title.
Step inWindow(const char* name, const char* title, std::function<void(Day&, framework::StdForms*)> action,
              std::function<QString(Day&, framework::StdForms*)> seen)
{
    // Differs from act in two ways. A window that is not there is reported by notYet, not as a
    // problem, and `seen` is called even when the window has gone, with a null form. That lets a
    // step whose action closes the window check for `!f`, and it obliges each `seen` to allow for
    // null before using the form.
    return {name,
            [title, action](Day& d) {
                framework::StdForms* f = d.form(QString::fromUtf8(title));
                if (!f)
                    return d.notYet(QStringLiteral("no window ") + QString::fromUtf8(title));
                action(d, f);
            },
            [title, seen](Day& d) {
                framework::StdForms* f = d.form(QString::fromUtf8(title));
                return seen(d, f);
            }};
}

// The cashing list's tick of its first cheque, or null.
QTableWidgetItem* chequeTick(Day& d, framework::StdForms* f)
{
    // The tick sits in the last column. Exactly one line is asked for, so with no cheque or with
    // two the answer is null and the callers report the cheque as not offered.
    auto* grid = d.find<QTableWidget>(f, QStringLiteral("grid1"));
    return grid && grid->rowCount() == 1 ? grid->item(0, grid->columnCount() - 1) : nullptr;
}

// A cheque received from `customer` on 應收票據處理, then cashed on
// 應收票據兌現處理: its tick taken away by Space and given again by a click
// on the box, the list saved; holds when the cashing list no longer offers
// it.
std::vector<Step> chequeReceivedAndCashed(const QString& customer)
{
    // The list window keeps the same title throughout, while the entry that opens the cheque
    // screen reads differently from the screen's title; hence one name for each window and the
    // entry written out below.
    const char* cheques = "應收票據處理";
    const char* cashing = "應收票據兌現處理";
    // Makes a check for the wanted state, so that the three steps that follow the tick differ in
    // just that: Checked after the query, Unchecked after Space, Checked again after the click.
    // Both ways of changing the tick are seen to work, and the cheque ends ticked, as the saving
    // needs it.
    auto ticked = [](Qt::CheckState state) {
        return [state](Day& d, framework::StdForms* f) -> QString {
            QTableWidgetItem* tick = chequeTick(d, f);
            if (!tick)
                return QStringLiteral("the cheque is not offered for cashing");
            // Both states appear as Qt's numbers in the message: 0 is unticked, 2 is ticked.
            return missing(tick->checkState() == state, QStringLiteral("the cheque's tick shows %1, not %2").arg(tick->checkState()).arg(state));
        };
    };
    // The amount is typed but not among the expected fields, so the check does not depend on how
    // that field writes its figures.
    return {open("應收票據處理系統", cheques),
            newRecord("收票", cheques, {{"fget_checkno.text1", "AB0012345"}, {"txt_amount", "500"}, {"fget_ctmno.text1", customer}},
                      {{"fget_checkno.text1", "AB0012345"}, {"fget_ctmno.text1", customer}}),
            close(cheques),
            open(cashing, cashing),
            // The cheques due come ticked.
            act("查詢兌現", cashing, [](Day& d, framework::StdForms* f) { d.click(d.button(f, QStringLiteral("querybtn"))); }, ticked(Qt::Checked)),
            act("空白鍵取消勾選", cashing,
                [](Day& d, framework::StdForms* f) {
                    auto* grid = d.find<QTableWidget>(f, QStringLiteral("grid1"));
                    Day::activate(grid);
                    grid->setFocus(Qt::MouseFocusReason);
                    // Space acts on the current cell, so the tick's own cell in the last column
                    // has to be made current first.
                    grid->setCurrentCell(0, grid->columnCount() - 1);
                    d.key(grid, Qt::Key_Space);
                },
                ticked(Qt::Unchecked)),
            act("點選勾選", cashing,
                [](Day& d, framework::StdForms* f) {
                    auto* grid = d.find<QTableWidget>(f, QStringLiteral("grid1"));
                    // The box sits at the cell's left, where the person clicks.
                    QStyleOptionViewItem box;
                    box.initFrom(grid);
                    // visualItemRect answers in the coordinates of the grid's viewport, and the
                    // click below is therefore sent to the viewport and not to the grid, whose
                    // header would shift it.
                    box.rect = grid->visualItemRect(chequeTick(d, f));
                    // Without this feature the style sees a cell with no box, and the rectangle
                    // asked for next would not be that of the tick.
                    box.features = QStyleOptionViewItem::HasCheckIndicator;
                    // The style in use decides the place and size of the box, so the point is
                    // worked out from it and stays right under another style or row height.
                    const QPoint at = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, grid).center();
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                },
                ticked(Qt::Checked)),
            // 否 to "是否繼續" closes the window.
            inWindow("兌現存檔", cashing,
                [](Day& d, framework::StdForms* f) {
                    d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                    d.click(d.button(f, QStringLiteral("savebtn")));
                },
                [](Day& d, framework::StdForms* f) {
                    // Two things have to come together: the window is gone, and the saving message
                    // came during this very step. The window's absence alone would not tell a save
                    // from a plain leaving.
                    return missing(!f && d.shownSinceStep(QStringLiteral("存檔完成")), QStringLiteral("the cashing was not saved"));
                }),
            open(cashing, cashing),
            act("已兌現", cashing, [](Day& d, framework::StdForms* f) { d.click(d.button(f, QStringLiteral("querybtn"))); },
                [](Day& d, framework::StdForms* f) -> QString {
                    // The list is opened afresh and queried once more, so the cheque's absence
                    // comes from the stored data and not from the old window's state.
                    auto* grid = d.find<QTableWidget>(f, QStringLiteral("grid1"));
                    // The message is asked for before the row count because an empty grid by
                    // itself could also mean that the query never ran.
                    if (!d.shownSinceStep(QStringLiteral("無此期間資料")))
                        return QStringLiteral("the query found cheques still to cash");
                    return missing(grid && grid->rowCount() == 0, QStringLiteral("the cashed cheque is still offered"));
                }),
            close(cashing)};
}

// Every failure is added as a non-fatal one, so a day that went wrong in several places shows them
// all. The log and the program's messages are printed for a good day too, to read the course of a
// run afterwards.
void expectDay(const test::DayResult& r)
{
    for (const QString& f : r.failures)
        ADD_FAILURE() << f.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    for (const QString& l : r.log)
        std::printf("  %s\n", l.toUtf8().constData());
    std::printf("  messages: %s\n", r.messages.join(QStringLiteral(" | ")).toUtf8().constData());
}

// A day takes two or three starts of the program on one folder: the industry choice by itself, the
// day with the settings written in between, and, when `touchDay` has steps, the touch screen. What
// one start stores is what the next one finds, so their order is fixed.
void walkDay(const char* hotspot, const std::vector<Step>& day, const std::optional<store::StoreConfig>& server = {},
             const std::vector<Step>& touchDay = {})
{
    QTemporaryDir tmp;
    // What counts is that the variable is set at all: even VN_DAY_KEEP=0 or an empty value keeps
    // the folders.
    tmp.setAutoRemove(!qEnvironmentVariableIsSet("VN_DAY_KEEP"));
    // Just a name inside the temporary folder, with nothing created there yet, so the program
    // meets a place it has never run in and asks for the industry.
    const QString home = tmp.filePath(QStringLiteral("home"));
    const std::vector<Step> first{chooseIndustry(hotspot)};
    const test::DayResult chosen = Day::walk(home, first);
    expectDay(chosen);
    // expectDay has already reported what went wrong; this stops the walk, since without the
    // industry choice there are no settings to prepare and each later step would fail for the same
    // reason.
    ASSERT_TRUE(chosen.failures.isEmpty());
    // Has to happen between the starts: the settings exist only after the first one, and the
    // second reads them as it comes up.
    prepareFolder(home, server);
    expectDay(Day::walk(home, day));
    // Only a day with a counter station goes on; for the others the default empty list ends the
    // walk here.
    if (touchDay.empty())
        return;
    // The same folder as a counter station: the touch screen alone.
    expectDay(Day::walk(home, touchDay, {QStringLiteral("--touch")}));
}

// A window of the touch screen by its object name.
QWidget* touchWindow(const QString& name)
{
    // Looks at the visible top-level windows first by their own name and then by their visible
    // children, because a name may belong to a window, a screen laid inside another, or a single
    // button. Callers after a button, such as "checkout", cast the result. The first match is
    // returned, so a name shared by two visible widgets gives whichever comes first.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Hidden windows are passed over with their children, so a screen that was closed but
        // still exists counts as gone.
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            return top;
        for (QWidget* w : top->findChildren<QWidget*>(name))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// The touch sales screens shown: the counter's and a table's order.
QList<touch::TsSales*> touchScreens()
{
    // All widgets are searched and not just top-level ones, since a sales screen may lie inside
    // another window.
    QList<touch::TsSales*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* s = qobject_cast<touch::TsSales*>(w); s && s->isVisible())
            out.append(s);
    return out;
}

// The order screen opened on table `table`, or null.
touch::TsSales* tableScreen(const QString& table)
{
    // The table number in the order's header tells the screens apart, as the counter's and a
    // table's are of the same class. The number is trimmed before the comparison because it may be
    // stored padded.
    for (touch::TsSales* s : touchScreens())
        if (s->desk().host().order.header.deskno.trimmed() == table)
            return s;
    return nullptr;
}

// The goods tile of `in` captioned with `goods`.
QAbstractButton* tileOf(QWidget* in, const QString& goods)
{
    // Tiles are named gbtn1 to gbtn40. The caption is searched with contains and not compared, so
    // it may hold more than the name of the goods. Hidden tiles are skipped. A null `in` ends the
    // loop at once, so callers may pass on a screen that was not found.
    for (int i = 1; in && i <= 40; ++i)
        if (auto* tile = in->findChild<QAbstractButton*>(QStringLiteral("gbtn%1").arg(i)); tile && tile->isVisible() && tile->text().contains(goods))
            return tile;
    return nullptr;
}

// The lines an order screen shows: name and quantity of each.
QStringList orderLines(QWidget* screen)
{
    // Gives entries such as "洗髮精x2", read from column 1 for the name and column 2 for the
    // quantity. A null screen, or one without its grid, gives an empty list as well.
    QStringList out;
    auto* view = screen ? screen->findChild<QTableView*>(QStringLiteral("xbrowse1")) : nullptr;
    for (int r = 0; view && r < view->model()->rowCount(); ++r)
        out.append(view->model()->index(r, 1).data().toString().trimmed() + u'x' + view->model()->index(r, 2).data().toString().trimmed());
    return out;
}

// What the plan's first table shows: its state and guests.
QString tableShows(int pkno)
{
    // Reads the plan's own data for the tile and not the painted button. State and guests are
    // joined by one blank, so two people dining read "用餐中 2人", the form the steps compare with.
    auto* plan = qobject_cast<touch::TsPlan*>(touchWindow(QStringLiteral("tsplan")));
    const touch::PlanTile* t = plan ? plan->plan().tile(pkno) : nullptr;
    return t ? t->tbnowcond + u' ' + t->tbinpno : QStringLiteral("(no table %1 on the plan)").arg(pkno);
}

// The staff member taps their number on the table check's keypad.
Step tableCheck(const char* name, const QString& staff, std::function<QString(Day&)> seen)
{
    // Each character of `staff` is looked up as a button of its own, so the number must be made of
    // what the keypad offers: "001" taps key_0 twice and key_1 once, then ok. What should follow
    // differs from call to call, so the check is handed in.
    return {name, [staff](Day& d) {
                QWidget* check = touchWindow(QStringLiteral("class2"));
                if (!check)
                    return d.notYet(QStringLiteral("no table check window"));
                // The object name class2 says nothing about the question asked, so the title
                // confirms that this keypad is the table's before a number is tapped into it.
                if (check->windowTitle() != u"桌位點餐確認")
                    return d.problem(QStringLiteral("the table check is titled \"%1\"").arg(check->windowTitle()));
                for (QChar c : staff)
                    d.click(d.button(check, QStringLiteral("key_") + c));
                d.click(d.button(check, QStringLiteral("ok")));
            },
            std::move(seen)};
}

// A sale at the counter station: first an order at a table of its own
// (the plan set up with one, the staff member's number tapped, the guests
// counted, the goods touched on the table's order screen, the table left
// dining and its order found there again); then the day's goods touched
// twice at the counter, checked out in cash for the walk-in customer, the
// screen left. `staff` is a staff member on file.
std::vector<Step> touchSale(const QString& staff)
{
    // The goods tradeDay puts on file at a list price of 100. A touch day therefore needs a day
    // with tradeDay on the same folder before it, as well as the staff member.
    const QString goods = QStringLiteral("洗髮精");
    // Shared by the first opening of the table and the second: the screen for A1 is there, its
    // button names the table, and the goods can be touched. The table is called A1 because it is
    // the first one of area A, which the set-up step adds.
    auto screenOpen = [goods](Day&) -> QString {
        touch::TsSales* table = tableScreen(QStringLiteral("A1"));
        if (!table)
            return QStringLiteral("the table's order screen is not open");
        auto* named = table->findChild<QAbstractButton*>(QStringLiteral("tables"));
        if (!named || named->text() != u"桌位 A1")
            return QStringLiteral("the table's order screen does not name its table");
        return missing(tileOf(table, goods), QStringLiteral("the table's order screen shows no tile of ") + goods);
    };
    // The action only waits for the screen. The touch start shows it by itself after the log-in,
    // with no menu to go through.
    return {{"觸控銷售", [](Day& d) { if (!touchWindow(QStringLiteral("tssales"))) d.notYet(QStringLiteral("no touch screen")); },
             [](Day&) { return missing(touchWindow(QStringLiteral("tssales")), QStringLiteral("no touch screen")); }},
            // A table of its own first: the plan set up with one, then touched.
            {"桌位", [](Day& d) { d.click(qobject_cast<QAbstractButton*>(touchWindow(QStringLiteral("tables")))); },
             [](Day&) { return missing(touchWindow(QStringLiteral("tsplan")), QStringLiteral("no table plan")); }},
            {"新增桌位", [](Day& d) {
                 QWidget* plan = touchWindow(QStringLiteral("tsplan"));
                 // The setup button is pressed before and after the table is added: the first
                 // press opens the set-up of the plan, the second ends it, so that a touch on the
                 // table afterwards opens its order.
                 d.click(d.button(plan, QStringLiteral("setup")));
                 d.type(d.find<QLineEdit>(plan, QStringLiteral("newarea")), QStringLiteral("A"));
                 d.click(d.button(plan, QStringLiteral("addtable")));
                 d.click(d.button(plan, QStringLiteral("setup")));
             },
             [](Day&) {
                 // The button is looked for first, because tableShows answers for a missing table
                 // with a text that does not begin with 用餐中 either and would pass the check below.
                 if (!touchWindow(QStringLiteral("Tablebtn1")))
                     return QStringLiteral("no table on the plan");
                 return missing(!tableShows(1).startsWith(u"用餐中"), QStringLiteral("the new table shows ") + tableShows(1));
             }},
            // The table asks for the staff member serving it.
            {"選桌", [](Day& d) { d.click(qobject_cast<QAbstractButton*>(touchWindow(QStringLiteral("Tablebtn1")))); },
             [](Day&) { return missing(touchWindow(QStringLiteral("class2")), QStringLiteral("no table check window")); }},
            tableCheck("服務人員", staff, [](Day&) { return missing(touchWindow(QStringLiteral("peopleadd")), QStringLiteral("the guests are not asked")); }),
            {"人數", [](Day& d) {
                 // The two guests tapped here come back in the plan as "2人" once the order screen
                 // is left.
                 QWidget* people = touchWindow(QStringLiteral("peopleadd"));
                 d.click(d.button(people, QStringLiteral("key_2")));
                 d.click(d.button(people, QStringLiteral("ok")));
             },
             screenOpen},
            {"桌位點洗髮精", [goods](Day& d) { d.click(tileOf(tableScreen(QStringLiteral("A1")), goods)); },
             [goods](Day&) {
                 // The whole list is compared, so a second line or a quantity other than 1 fails
                 // as well as a missing one.
                 const QStringList lines = orderLines(tableScreen(QStringLiteral("A1")));
                 return missing(lines == QStringList{goods + QStringLiteral("x1")}, QStringLiteral("the table's order shows ") + lines.join(u'|'));
             }},
            // Left, the order stays on the table, which shows its guests dining.
            {"離開桌位點餐", [](Day& d) { d.click(d.button(tableScreen(QStringLiteral("A1")), QStringLiteral("quit"))); },
             [](Day&) -> QString {
                 // The plan is read only after the order screen has closed, since leaving it is
                 // what should put the table into its dining state.
                 if (tableScreen(QStringLiteral("A1")))
                     return QStringLiteral("the table's order screen is still open");
                 return missing(tableShows(1) == QStringLiteral("用餐中 2人"), QStringLiteral("the table shows ") + tableShows(1));
             }},
            // Touched again, the table's order holds its line.
            {"再點此桌", [](Day& d) { d.click(qobject_cast<QAbstractButton*>(touchWindow(QStringLiteral("Tablebtn1")))); },
             [](Day&) { return missing(touchWindow(QStringLiteral("class2")), QStringLiteral("no table check window")); }},
            tableCheck("服務人員再次", staff, [goods, screenOpen](Day& d) -> QString {
                // The opening is checked before the lines, as an order screen that did not open
                // would otherwise be reported as an empty order. One line with quantity 1 shows
                // that the first visit's order was found again and not begun anew or doubled.
                if (const QString open = screenOpen(d); !open.isEmpty())
                    return open;
                const QStringList lines = orderLines(tableScreen(QStringLiteral("A1")));
                return missing(lines == QStringList{goods + QStringLiteral("x1")}, QStringLiteral("the table's order shows ") + lines.join(u'|'));
            }),
            {"再離開桌位點餐", [](Day& d) { d.click(d.button(tableScreen(QStringLiteral("A1")), QStringLiteral("quit"))); },
             [](Day&) -> QString {
                 if (tableScreen(QStringLiteral("A1")))
                     return QStringLiteral("the table's order screen is still open");
                 return missing(tableShows(1) == QStringLiteral("用餐中 2人"), QStringLiteral("the table shows ") + tableShows(1));
             }},
            {"離開桌位圖", [](Day& d) { d.click(d.button(touchWindow(QStringLiteral("tsplan")), QStringLiteral("quit"))); },
             [](Day&) { return missing(!touchWindow(QStringLiteral("tsplan")), QStringLiteral("the table plan is still open")); }},
            // A second touch of a tile on the order raises its quantity.
            {"點兩次洗髮精", [goods](Day& d) {
                 // The table's screen and the plan have been left by now, so the counter's screen
                 // is the one found. The tile is looked up once and touched twice, which has to
                 // end as one line of 2 and not as two lines of 1.
                 QAbstractButton* tile = tileOf(touchWindow(QStringLiteral("tssales")), goods);
                 d.click(tile);
                 d.click(tile);
             },
             [goods](Day&) {
                 const QStringList lines = orderLines(touchWindow(QStringLiteral("tssales")));
                 return missing(lines == QStringList{goods + QStringLiteral("x2")}, QStringLiteral("the counter's order shows ") + lines.join(u'|'));
             }},
            {"結帳", [](Day& d) { d.click(qobject_cast<QAbstractButton*>(touchWindow(QStringLiteral("checkout")))); },
             [](Day&) { return missing(touchWindow(QStringLiteral("getcash")), QStringLiteral("no cash window")); }},
            {"收現金", [](Day& d) {
                 QWidget* cash = touchWindow(QStringLiteral("getcash"));
                 auto* amount = cash ? cash->findChild<QLineEdit*>(QStringLiteral("cash")) : nullptr;
                 // 2 at the list price of 100 make 200. The window proposes this amount itself and
                 // the step only confirms it; unlike the sale at the desk, which is paid with 210,
                 // nothing is added for tax.
                 if (!amount || amount->text().trimmed() != u"200")
                     return d.problem(QStringLiteral("the cash window asks \"%1\", not 200").arg(amount ? amount->text() : QString()));
                 d.click(cash->findChild<QPushButton*>(QStringLiteral("ok")));
             },
             // The sale stored, the screen ready for the next one.
             [](Day& d) -> QString {
                 // The message proves the sale was stored; the emptied order after it proves the
                 // screen is ready for another customer.
                 if (!d.messages().join(u'|').contains(QStringLiteral("結帳完成")))
                     return QStringLiteral("no sale stored");
                 const QStringList lines = orderLines(touchWindow(QStringLiteral("tssales")));
                 return missing(lines.isEmpty(), QStringLiteral("the counter's order still shows ") + lines.join(u'|'));
             }},
            {"離開", [](Day& d) { d.click(qobject_cast<QAbstractButton*>(touchWindow(QStringLiteral("quit")))); }, {}}};
}


// `word` is the industry's word for a course; `use` its word for the
// service that draws on an order (服務, or 消費 where the course is a service).
std::vector<Step> courseDay(const char* word, const char* use = "服務")
{
    // Makes the course part of a day for industries that use the same screens under different
    // words. It needs customer 00001 on file and leaves behind two courses, a package, an order
    // partly paid and a service drawn on it. clinicDay relies on the course 00001 made here.
    const QString w = QString::fromUtf8(word);
    // The steps keep plain pointers to names put together here and run after this function has
    // returned, so the texts live in a static list. When the list grows, the byte arrays move but
    // their character data stays where it is, so pointers given out earlier remain good. Nothing
    // may be removed from it while steps are still to run.
    static std::vector<QByteArray> texts;
    auto t = [&](const QString& s) {
        texts.push_back(s.toUtf8());
        return texts.back().constData();
    };
    // The entry in the menu and the title of its window differ by a word or two, so each screen
    // gets a pair. With 課程 the entry 課程基本資料建立系統 opens the window 課程基本資料管理系統.
    const char* courseEntry = t(w + QStringLiteral("基本資料建立系統"));
    const char* courseTitle = t(w + QStringLiteral("基本資料管理系統"));
    const char* code = t(w + QStringLiteral("代號"));
    const char* packageEntry = t(QStringLiteral("套裝") + w + QStringLiteral("資料建立系統"));
    const char* packageTitle = t(QStringLiteral("套裝") + w + QStringLiteral("建立系統"));
    const char* orderEntry = t(w + QStringLiteral("訂購資料管理系統"));
    const char* orderTitle = t(w + QStringLiteral("訂單管理系統"));
    // `use` appears in this pair and in the service steps only: 療程 gives 療程服務, while the service
    // shop's 服務 with 消費 gives 服務消費.
    const char* serviceEntry = t(w + QString::fromUtf8(use) + QStringLiteral("資料管理系統"));
    const char* serviceTitle = t(w + QString::fromUtf8(use));
    // Each course is sold as goods of its own.
    std::vector<Step> day{
        open("貨品基本資料管理系統", "貨品基本資料管理系統"),
        newRecord("新貨品一", "貨品基本資料管理系統", {{"fgetkey1.text1", "K001"}, {"goodname.text1", w + QStringLiteral("甲")}}),
        newRecord("新貨品二", "貨品基本資料管理系統", {{"fgetkey1.text1", "K002"}, {"goodname.text1", w + QStringLiteral("乙")}}),
        newRecord("新貨品三", "貨品基本資料管理系統", {{"fgetkey1.text1", "K003"}, {"goodname.text1", QStringLiteral("套裝甲乙")}}),
        close("貨品基本資料管理系統"),
        open(courseEntry, courseTitle),
        newRecord(t(QStringLiteral("新") + w + QStringLiteral("一")), courseTitle, {{"coname.text1", w + QStringLiteral("甲")}, {"goodno.text1", "K001"}, {"listprice.text1", "3000"}},
                  {{"fgetkey1.text1", "00001"}, {"coname.text1", w + QStringLiteral("甲")}}),
        newRecord(t(QStringLiteral("新") + w + QStringLiteral("二")), courseTitle, {{"coname.text1", w + QStringLiteral("乙")}, {"goodno.text1", "K002"}, {"listprice.text1", "1000"}},
                  {{"fgetkey1.text1", "00002"}, {"coname.text1", w + QStringLiteral("乙")}}),
        // A package is a course marked as one; its lines are then put together.
        act(t(QStringLiteral("新套裝") + w), courseTitle,
            [](Day& d, framework::StdForms* f) {
                // Written out and not made by newRecord, because the package mark has to be ticked
                // between the fields and the save.
                d.click(d.button(f, QStringLiteral("newbtn")));
                fill(d, f, {{"coname.text1", QStringLiteral("套裝甲乙")}, {"goodno.text1", "K003"}, {"listprice.text1", "3600"}});
                d.click(d.button(f, QStringLiteral("bommk")));
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                // savedShowing reads texts and cannot see a tick, so the mark is checked
                // separately. The number 00003 follows from the two courses made before it.
                auto* package = d.button(f, QStringLiteral("bommk"));
                if (!package || !package->isChecked())
                    return QStringLiteral("not saved as a package");
                return savedShowing(d, f, {{"fgetkey1.text1", "00003"}, {"coname.text1", QStringLiteral("套裝甲乙")}});
            }),
        close(courseTitle),
        open(packageEntry, packageTitle),
        act(t(QStringLiteral("套裝內容") + w), packageTitle,
            [code](Day& d, framework::StdForms* f) {
                // The package is named by its number 00003, which the course screen gave out in
                // the step before. Its contents are one of the first course and two of the second.
                d.click(d.button(f, QStringLiteral("newbtn")));
                fill(d, f, {{"fgetkey1.text1", "00003"}});
                typeLine(d, f, "xbrowse1.grid1", 0, {{code, "00001"}, {"數量", "1"}});
                typeLine(d, f, "xbrowse1.grid1", 1, {{code, "00002"}, {"數量", "2"}});
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [code](Day& d, framework::StdForms* f) -> QString {
                // coname is not typed on this screen: the name appearing there shows that the
                // number was found among the courses.
                if (const QString shown = savedShowing(d, f, {{"fgetkey1.text1", "00003"}, {"coname", QStringLiteral("套裝甲乙")}}); !shown.isEmpty())
                    return shown;
                return missing(cell(d, f, "xbrowse1.grid1", 1, code) == u"00002",
                               QStringLiteral("the package's lines show %1 and %2").arg(cell(d, f, "xbrowse1.grid1", 0, code), cell(d, f, "xbrowse1.grid1", 1, code)));
            }),
        close(packageTitle),
        open(orderEntry, orderTitle),
        (act(t(w + QStringLiteral("訂單兩筆")), orderTitle,
            [code](Day& d, framework::StdForms* f) {
                // One of each course, at 3000 and 1000, which makes the 4000 expected when the
                // order is saved. The instalments are opened while the order is still unsaved, so
                // saving is left to a later step.
                d.click(d.button(f, QStringLiteral("newbtn")));
                fill(d, f, {{"ctmno.text1", "00001"}});
                typeLine(d, f, "xbrowse1.grid1", 0, {{code, "00001"}, {"數量", "1"}});
                typeLine(d, f, "xbrowse1.grid1", 1, {{code, "00002"}, {"數量", "1"}});
                d.click(d.button(f, QStringLiteral("instbtn")));
            },
            [](Day& d, framework::StdForms*) { return missing(d.form(QStringLiteral("分期輸入視窗")), QStringLiteral("no instalment window")); })),
        (inWindow("分兩期", "分期輸入視窗",
            [](Day& d, framework::StdForms* f) {
                // The number of instalments comes first, then command2, then command1. The check
                // expects the window to be gone after that and the order to be open still.
                fill(d, f, {{"paycount", "2"}});
                d.click(d.button(f, QStringLiteral("command2")));
                d.click(d.button(f, QStringLiteral("command1")));
            },
            [](Day& d, framework::StdForms* f) { return missing(!f && d.form(QStringLiteral("訂單管理系統")), QStringLiteral("the instalments are still open")); })),
        (act(t(w + QStringLiteral("訂單存檔")), orderTitle,
            [](Day& d, framework::StdForms* f) {
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) { return savedShowing(d, f, {{"ctmno.text1", "00001"}, {"amount.text1", "4000"}}); })),
        // The payment window shows what the order leaves to pay.
        (act("當場付款", orderTitle, [](Day& d, framework::StdForms* f) { d.click(d.button(f, QStringLiteral("paybtn"))); },
            [](Day& d, framework::StdForms*) -> QString {
                // A window over the order's own, so it is looked up by title; the form handed in
                // is the order and is not used.
                framework::StdForms* pay = d.form(QStringLiteral("結帳收款視窗"));
                if (!pay)
                    return QStringLiteral("no payment window");
                // The order's 4000 and 5% tax, 200, make 4200. Nothing is paid yet, so the total
                // and the unpaid amount have to be equal.
                return missing(shows(d, pay, "tamount") == u"4200" && shows(d, pay, "unpaid") == u"4200",
                               QStringLiteral("the payment window shows 應收總計 %1, 目前未收 %2").arg(shows(d, pay, "tamount"), shows(d, pay, "unpaid")));
            })),
        (inWindow("收現金", "結帳收款視窗",
            [](Day& d, framework::StdForms* f) {
                // 2100 is half of the 4200, as fits an order split into two instalments. The other
                // half stays open.
                fill(d, f, {{"cashpay", "2100"}});
                d.click(d.button(f, QStringLiteral("command1")));
            },
            [](Day& d, framework::StdForms* f) { return missing(!f && d.messages().join(u'|').contains(QStringLiteral("收款完成")), QStringLiteral("no payment taken")); })),
        close(orderTitle),
        open(serviceEntry, serviceTitle),
        act(t(w + QString::fromUtf8(use)), serviceTitle,
            [](Day& d, framework::StdForms* f) {
                // The customer is entered before the import, because the orders offered are that
                // customer's.
                d.click(d.button(f, QStringLiteral("newbtn")));
                fill(d, f, {{"ctmno.text1", "00001"}});
                d.click(d.button(f, QStringLiteral("importbtn")));
            },
            [](Day& d, framework::StdForms*) { return missing(d.form(QStringLiteral("訂單代入處理系統")), QStringLiteral("no import window")); }),
        // Both courses the customer ordered are offered.
        inWindow("全選代入", "訂單代入處理系統",
            [](Day& d, framework::StdForms* f) {
                auto* list = d.find<QTableWidget>(f, QStringLiteral("grid1"));
                // Counted before anything is chosen: the order has two lines, so two rows must be
                // offered. The -1 in the message stands for a list that was not found.
                if (!list || list->rowCount() != 2)
                    return d.problem(QStringLiteral("the import offers %1 rows, not the order's 2").arg(list ? list->rowCount() : -1));
                d.click(d.button(f, QStringLiteral("selall")));
                d.click(d.button(f, QStringLiteral("command1")));
            },
            [](Day&, framework::StdForms* f) { return missing(!f, QStringLiteral("the import window is still open")); }),
        act(t(w + QString::fromUtf8(use) + QStringLiteral("存檔")), serviceTitle,
            [](Day& d, framework::StdForms* f) {
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                // The lines were not typed but came from the import, so the count is the proof
                // that both arrived; savedShowing then sees to the mode and the customer.
                auto* grid = d.find<QTableView>(f, QStringLiteral("xbrowse1.grid1"));
                if (!grid || grid->model()->rowCount() != 2)
                    return QStringLiteral("the service shows %1 lines, not the order's two").arg(grid ? grid->model()->rowCount() : -1);
                return savedShowing(d, f, {{"ctmno.text1", "00001"}});
            }),
        close(serviceTitle),
    };
    // The period's order lines: both courses of the order.
    for (Step s : report(t(QStringLiteral("期間") + w + QStringLiteral("訂購明細報表")), t(QStringLiteral("期間") + w + QStringLiteral("訂購明細表")),
                         {w + QStringLiteral("甲"), w + QStringLiteral("乙"), QStringLiteral("總計")}))
        day.push_back((s));
    // The report's steps have been put at the end, after the order is on file, because its pages
    // must show both courses by name.
    return day;
}

// The trade every industry does: a supplier and goods, a purchase, a sale
// to the day's customer and its receipt, a cheque received and cashed,
// and the sales report.
std::vector<Step> tradeDay(const QString& customerName)
{
    // The parts build on one another and cannot be reordered freely. Customer 00001 must be on
    // file under `customerName`. G001 and the warehouses W1 and W2 come first; then 10 are bought
    // into W1 at 60, 3 are moved to W2, and 2 are sold at 100. The receipt and the report need
    // that sale.
    std::vector<Step> day{
        open("廠商基本資料管理系統", "廠商基本資料管理系統"),
        newRecord("新廠商", "廠商基本資料管理系統", {{"fgetkey1.text1", "S001"}, {"supname.text1", "大同批發"}}),
        close("廠商基本資料管理系統"),
        open("貨品基本資料管理系統", "貨品基本資料管理系統"),
        newRecord("新貨品", "貨品基本資料管理系統", {{"fgetkey1.text1", "G001"}, {"goodname.text1", "洗髮精"}, {"listprice.text1", "100"}},
                  {{"fgetkey1.text1", "G001"}, {"goodname.text1", "洗髮精"}}),
        close("貨品基本資料管理系統"),
        open("庫別基本資料建立系統", "庫別資料建立"),
        act("兩個庫別", "庫別資料建立",
            [](Day& d, framework::StdForms* f) {
                // The warehouses are kept as one list, so the screen is put into editing by
                // editbtn and both lines are typed at once, in place of a new record for each.
                d.click(d.button(f, QStringLiteral("editbtn")));
                typeLine(d, f, "xbrowse1.grid1", 0, {{"庫別代號", "W1"}, {"庫別名稱", "總倉"}});
                typeLine(d, f, "xbrowse1.grid1", 1, {{"庫別代號", "W2"}, {"庫別名稱", "門市"}});
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                if (f->pcondflag != framework::ScreenMode::Browsing)
                    return QStringLiteral("not saved");
                // The second line is the one looked at, since it is the one that needed the insert
                // button.
                return missing(cell(d, f, "xbrowse1.grid1", 1, "庫別名稱") == u"門市", QStringLiteral("the warehouses are not in the list"));
            }),
        close("庫別資料建立"),
        open("進貨資料管理系統", "進貨資料管理系統"),
        newDocument("進貨", "進貨資料管理系統", {{"supno.text1", "S001"}, {"stno.text1", "W1"}}, {{{"貨品代號", "G001"}, {"進貨數量", "10"}, {"單價", "60"}}},
                    {{"supno.text1", "S001"}, {"stno.text1", "W1"}, {"amount.text1", "600"}}),
        close("進貨資料管理系統"),
        open("貨品調撥管理系統", "貨品調撥管理系統"),
        act("調撥", "貨品調撥管理系統",
            [](Day& d, framework::StdForms* f) {
                d.click(d.button(f, QStringLiteral("newbtn")));
                auto* from = d.find<QComboBox>(f, QStringLiteral("stno"));
                if (!from)
                    return d.problem(QStringLiteral("no 調出庫別"));
                // An editable combo box takes its keys in its inner line edit; one that is not
                // editable takes them itself. The cast gives both branches of the choice one type.
                d.type(from->lineEdit() ? static_cast<QWidget*>(from->lineEdit()) : from, QStringLiteral("W1"));
                d.key(from, Qt::Key_Tab);
                typeLine(d, f, "xbrowse1.grid1", 0, {{"貨品代號", "G001"}, {"數量", "3"}, {"調入庫別", "W2"}});
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                // savedShowing is not used here because it reads line edits and labels, and the
                // warehouse goods leave from is a combo box. The mode is still tested first, for
                // the same reason as there.
                if (f->pcondflag != framework::ScreenMode::Browsing)
                    return QStringLiteral("not saved");
                auto* from = d.find<QComboBox>(f, QStringLiteral("stno"));
                if (!from || from->currentText().trimmed() != u"W1")
                    return QStringLiteral("調出庫別 shows \"%1\"").arg(from ? from->currentText() : QString());
                // The quantity typed as 3 is shown with three decimals, so the comparison is with
                // "3.000".
                return missing(cell(d, f, "xbrowse1.grid1", 0, "調入庫別") == u"W2" && cell(d, f, "xbrowse1.grid1", 0, "數量") == u"3.000",
                               QStringLiteral("the transfer's line shows %1 to %2").arg(cell(d, f, "xbrowse1.grid1", 0, "數量"), cell(d, f, "xbrowse1.grid1", 0, "調入庫別")));
            }),
        close("貨品調撥管理系統"),
        open("銷貨資料管理系統", "銷貨資料管理系統"),
        newDocument("銷貨", "銷貨資料管理系統", {{"ctmno.text1", "00001"}}, {{{"貨品代號", "G001"}, {"銷貨數量", "2"}}},
                    {{"ctmno.text1", "00001"}, {"amount.text1", "200"}}),
        act("瀏灠", "銷貨資料管理系統", [](Day& d, framework::StdForms* f) { d.click(d.button(f, QStringLiteral("browbtn"))); },
            [customerName](Day& d, framework::StdForms*) -> QString {
                // The list has to be the window on top and of the browse list's own class; a form
                // of another kind on top counts as no list.
                auto* list = qobject_cast<framework::BrowseList*>(d.top());
                auto* grid = list ? d.find<QTableView>(list, QStringLiteral("grid1")) : nullptr;
                if (!grid)
                    return QStringLiteral("no browse list");
                // Any line will do, and number and name may stand in any columns, as long as both
                // are in the same line. The sale is so recognised by its customer without relying
                // on the list's layout.
                for (int r = 0; r < grid->model()->rowCount(); ++r) {
                    QStringList row;
                    for (int c = 0; c < grid->model()->columnCount(); ++c)
                        row.append(grid->model()->index(r, c).data().toString().trimmed());
                    if (row.contains(QStringLiteral("00001")) && row.contains(customerName))
                        return QString();
                }
                return QStringLiteral("the browse list does not show the sale");
            }),
        {"瀏灠選取", [](Day& d) { d.click(d.button(d.top(), QStringLiteral("command1"))); },
         [](Day& d) -> QString {
             // The choice has to close the list and bring its sale into the window beneath. 00001
             // is the number of the first sale in a new folder.
             if (qobject_cast<framework::BrowseList*>(d.top()))
                 return QStringLiteral("the browse list is still open");
             return savedShowing(d, d.form(QStringLiteral("銷貨資料管理系統")), {{"tradeno.text1", "00001"}, {"ctmno.text1", "00001"}});
         }},
        close("銷貨資料管理系統"),
    };
    // 200 and its tax of 5%.
    for (std::vector<Step> part : {receipt(QStringLiteral("00001"), QStringLiteral("210")), chequeReceivedAndCashed(QStringLiteral("00001")),
                                   report("期間客戶銷貨明細", "客戶銷貨明細列印", {customerName, QStringLiteral("洗髮精"), QStringLiteral("合計"), QStringLiteral("200")})})
        day.insert(day.end(), part.begin(), part.end());
    return day;
}

// The first customer of the day, numbered 00001 by the program.
std::vector<Step> firstCustomer(const QString& name)
{
    // Just the name is typed; the number is left to the program. On a new folder it has to come
    // out as 00001, which the orders, sales, cheques and the walk-in setting all use, so this part
    // comes right after the log-in.
    return {open("客戶基本資料管理系統", "客戶基本資料管理系統"),
            newRecord("新客戶", "客戶基本資料管理系統", {{"ctmname", name}}, {{"fgetkey1.text1", "00001"}, {"ctmname", name}}),
            close("客戶基本資料管理系統")};
}

// A staff member on file, made on the staff screen.
std::vector<Step> staffMember(const char* number, const QString& name)
{
    // Here the number is typed, unlike a customer's, and it is the one touchSale later taps on the
    // keypad. It should therefore consist of digits.
    const char* staff = "員工基本資料管理系統";
    return {open("業務基本資料建立系統", staff),
            newRecord("新員工", staff, {{"fgetkey1.text1", QString::fromLatin1(number)}, {"salesname.text1", name}}),
            close(staff)};
}

// Puts the parts one after the other in the order written, which is the order the steps run in. An
// initializer list gives only const access, so the steps are copied.
std::vector<Step> joined(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The clinic's masters and its visit: a doctor, a time slot, a
// registration, the visit opened from it at the counter and saved with the
// case closed, its treatment order, the counter then showing the patient
// seen. The treatments are made before.
std::vector<Step> clinicDay()
{
    // Needs the customer 林小美 as number 00001 and a first treatment 00001, so it follows
    // firstCustomer and courseDay. Doctor D01 and slot A are made here first because the
    // registration names both.
    const char* staff = "員工基本資料管理系統";
    const char* timeSlots = "時段資料建立處理";
    const char* registration = "看診掛號管理系統";
    const char* counter = "看診櫃台";
    const char* visit = "看診管理系統";
    std::vector<Step> day{
        open("業務基本資料建立系統", staff),
        act("新醫師", staff,
            [](Day& d, framework::StdForms* f) {
                // Made step by step because the doctor's mark has to be ticked before the save,
                // which newRecord has no place for.
                d.click(d.button(f, QStringLiteral("newbtn")));
                fill(d, f, {{"fgetkey1.text1", "D01"}, {"salesname.text1", "張醫師"}});
                d.click(d.button(f, QStringLiteral("domark")));
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                // The tick is checked by itself, since savedShowing compares texts only.
                auto* doctor = d.button(f, QStringLiteral("domark"));
                if (!doctor || !doctor->isChecked())
                    return QStringLiteral("not saved as a doctor");
                return savedShowing(d, f, {{"fgetkey1.text1", "D01"}, {"salesname.text1", "張醫師"}});
            }),
        close(staff),
        open("時段資料建立", timeSlots),
        act("新時段", timeSlots,
            [](Day& d, framework::StdForms* f) {
                d.click(d.button(f, QStringLiteral("editbtn")));
                // The slot A from 0900 to 1200 is the one the registration names in txthrno.
                typeLine(d, f, "xbrowse1.grid1", 0, {{"時段代號", "A"}, {"時段(起)", "0900"}, {"時段(迄)", "1200"}, {"說明", "上午診"}});
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                if (f->pcondflag != framework::ScreenMode::Browsing)
                    return QStringLiteral("not saved");
                return missing(cell(d, f, "xbrowse1.grid1", 0, "說明") == u"上午診", QStringLiteral("the slot is not in the list"));
            }),
        close(timeSlots),
        open("看診掛號管理", registration),
        act("掛號", registration,
            [](Day& d, framework::StdForms* f) {
                d.click(d.button(f, QStringLiteral("newbtn")));
                // Today's date is taken when the step runs. The counter is queried further on
                // without a date being typed, so the registration has to be one for the current
                // day.
                fill(d, f, {{"txtregdate", QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))}, {"txtctmno", "00001"}, {"txtsalesno", "D01"}, {"txthrno", "A"}});
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                if (f->pcondflag != framework::ScreenMode::Browsing)
                    return QStringLiteral("not saved");
                // The registration's number is given by the program and only has to be there. The
                // patient's name is looked up from the 00001 typed, so it shows that the customer
                // was found.
                return missing(!shows(d, f, "txttradeno").isEmpty() && shows(d, f, "lblctmname") == u"林小美", QStringLiteral("the registration does not show its number and patient"));
            }),
        close(registration),
        open("看診櫃台處理", counter),
        act("櫃台查詢", counter, [](Day& d, framework::StdForms* f) { d.click(d.button(f, QStringLiteral("cmdquery"))); },
            [](Day& d, framework::StdForms* f) -> QString {
                auto* grid = d.find<QTableView>(f, QStringLiteral("grid1"));
                if (!grid || grid->model()->rowCount() != 1)
                    return QStringLiteral("the registration is not on the counter's list");
                return QString();
            }),
        // The registration's tick opens its visit.
        act("勾選看診", counter,
            [](Day& d, framework::StdForms* f) {
                auto* grid = d.find<QTableView>(f, QStringLiteral("grid1"));
                // The tick is the first cell of the first line. The step before has already seen
                // the grid with its one line, which is why the grid is used here without a test.
                const QModelIndex tick = grid->model()->index(0, 0);
                Day::activate(grid);
                grid->setCurrentIndex(tick);
                grid->setFocus();
                QTest::keyClick(grid->viewport(), Qt::Key_Space);
            },
            [visit](Day& d, framework::StdForms*) { return missing(d.form(QString::fromUtf8(visit)), QStringLiteral("no visit window")); }),
        inWindow("看診存檔", visit,
            [](Day& d, framework::StdForms* f) {
                // The counter opens the visit for entry. Until the window is in that mode nothing
                // may be typed, so the step reports notYet instead of filling in a form that is
                // still settling.
                if (f->pcondflag != framework::ScreenMode::Adding)
                    return d.notYet(QStringLiteral("the visit is not a new one"));
                // The doctor is all that is typed. The patient and the registration's number must
                // come from the counter, and the check after the save compares both.
                fill(d, f, {{"salesno.text1", "D01"}});
                // The visit ends the case: the registration counts as seen.
                d.click(d.button(f, QStringLiteral("clsmk")));
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                // inWindow calls this with a null form when the window has gone, so that has to be
                // told apart from a save that failed.
                if (!f)
                    return QStringLiteral("no visit window");
                // The registration's number handed over by the counter.
                return savedShowing(d, f, {{"ctmno.text1", "00001"}, {"rtradeno.text1", "00001"}, {"salesno.text1", "D01"}});
            }),
        inWindow("看診轉訂單", visit,
            [](Day& d, framework::StdForms* f) {
                // The saved visit is in browsing mode and has to be put back into editing before a
                // treatment can be added.
                d.click(d.button(f, QStringLiteral("editbtn")));
                // The treatments are on their own page.
                auto* pages = d.find<QTabWidget>(f, QStringLiteral("pageframe1"));
                if (!pages)
                    return d.problem(QStringLiteral("no pages"));
                // The tab at index 1 is the second page. It has to be in front before typeLine
                // works on its grid, because widgets on a hidden page cannot take the focus the
                // cell editor needs.
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
                typeLine(d, f, "xbrowse2.grid1", 0, {{"處置療程NO", "00001"}, {"用量", "1"}});
                d.answer(QStringLiteral("是否繼續"), QStringLiteral("否"));
                d.click(d.button(f, QStringLiteral("savebtn")));
                // The save stands before this click, so that the order is made from a visit whose
                // treatment line is already stored.
                d.click(d.button(f, QStringLiteral("cmdorder")));
            },
            [](Day& d, framework::StdForms* f) -> QString {
                // Messages from earlier steps are left out, so the order must have been made in
                // this one. The order's number shown in the visit is the second proof.
                if (!d.shownSinceStep(QStringLiteral("完成轉訂單")))
                    return QStringLiteral("no order made from the visit");
                return missing(f && !shows(d, f, "ctradeno.text1").isEmpty(), QStringLiteral("the visit shows no order number"));
            }),
        close(visit),
        // Seen patients leave the counter's list unless 顯示已看診 is ticked.
        act("櫃台已看診", counter, [](Day& d, framework::StdForms* f) { d.click(d.button(f, QStringLiteral("cmdquery"))); },
            [](Day& d, framework::StdForms* f) -> QString {
                auto* grid = d.find<QTableView>(f, QStringLiteral("grid1"));
                // Here an empty list is the good outcome: the visit was saved with its case
                // closed, so the registration no longer counts as waiting.
                if (!grid || grid->model()->rowCount() == 0)
                    return QString();
                // Reached when a line is still there; its cells go into the message so that the
                // state the registration was left in can be read.
                QStringList row;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    row.append(grid->model()->index(0, c).data().toString());
                return QStringLiteral("the counter still lists the patient as waiting: ") + row.join(u'|');
            }),
        {"離開櫃台", [counter](Day& d) { d.click(d.button(d.form(QString::fromUtf8(counter)), QStringLiteral("cmdclose"))); },
         [counter](Day& d) { return missing(!d.form(QString::fromUtf8(counter)), QStringLiteral("the counter is still open")); }},
    };
    // The period's registrations: the patient and her doctor.
    for (Step s : report("掛號預約明細", "期間掛號明細列印", {QStringLiteral("期間掛號明細表"), QStringLiteral("林小美"), QStringLiteral("張醫師")}))
        day.push_back(s);
    // The registrations report stands last, when the patient, her doctor and the registration are
    // all on file.
    return day;
}

} // namespace

TEST(Days, Clinic)
{
    // The clinic has clinicDay in place of the trade part. clinicDay has to come after courseDay,
    // whose first 療程 is prescribed in the visit.
    walkDay("hotspot1", joined({{logIn()}, firstCustomer(QStringLiteral("林小美")), courseDay("療程"), clinicDay(), {exitProgram()}}));
}

TEST(Days, CourseProvider)
{
    // The customer's name is given twice on purpose: tradeDay looks for it in the browse list and
    // in the sales report, so it must be the one firstCustomer typed.
    walkDay("hotspot2", joined({{logIn()}, firstCustomer(QStringLiteral("陳大文")), courseDay("課程"), tradeDay(QStringLiteral("陳大文")), {exitProgram()}}));
}

TEST(Days, CourseProviderOnTheServer)
{
    // Asked for before anything is created, so that without a server the test is skipped and
    // leaves nothing behind.
    const auto server = test::testServerConfig();
    if (!server)
        GTEST_SKIP() << "VN_TEST_PG not set: no PostgreSQL test server";
    test::TempStore database = test::makeTempStore(store::Engine::PostgreSQL);
    // A fatal check, because the next line and the whole day depend on the database having been
    // made.
    ASSERT_TRUE(database.store);
    database.store.reset();   // the database stays, its schemas empty: the program builds them
    walkDay("hotspot2", joined({{logIn()}, firstCustomer(QStringLiteral("陳大文")), courseDay("課程"), tradeDay(QStringLiteral("陳大文")), {exitProgram()}}),
            database.config);
    // The day's documents are on the server.
    auto st = database.openAnother();
    // This connection is opened after the program has ended, so it sees what the program really
    // left on the server and nothing held in its memory.
    ASSERT_TRUE(st);
    // One table out of each part of the day's work is enough: rows there show that the program
    // wrote to the server. The same day on the local store would leave these tables empty,
    // although its steps would pass alike.
    for (const char* table : {"st.ctm", "st.outp", "st.inp", "oi.course"}) {
        // A table name cannot be passed as a bound value, so it is put into the text; the names
        // come from the fixed list above.
        auto n = st->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        // No answer, as when the table was never built, ends the test here; a table that exists
        // but is empty is reported below and the loop goes on.
        ASSERT_TRUE(n) << table;
        EXPECT_GT(n->toInt(), 0) << table;
    }
}

TEST(Days, ServiceShop)
{
    // The one day with a counter station. The desk day has to include staff member 001 and the
    // trade's goods, since the touch walk uses both from the same folder. That walk is a start of
    // its own, so it logs in again, and it ends by leaving the touch screen, not by exitProgram.
    // The empty braces stand for no server.
    walkDay("hotspot3",
            joined({{logIn()}, firstCustomer(QStringLiteral("王小明")), staffMember("001", QStringLiteral("李美玲")), courseDay("服務", "消費"),
                    tradeDay(QStringLiteral("王小明")), {exitProgram()}}),
            {}, joined({{logIn()}, touchSale(QStringLiteral("001"))}));
}
