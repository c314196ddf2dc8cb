/*
 * Turns a table of positions into tab pages of controls and carries values between those controls
 * and a FormValues map. buildPages has to run first: it names each control after its row, and the
 * other functions find the controls again by that name, so the widget tree is the state they
 * share. When values move, the class of the control found decides the conversion, not the kind of
 * the row. showValues finishes by applying the visibility rules to the values it was given.
 */
#include "settings/pagebuilder.h"

#include "framework/controls.h"
#include "framework/documentlayout.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"

#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vn::settings {

using namespace vn::framework;

namespace {

// Kinds without a case of their own, and a Global row other than the colour row, leave the switch
// and get a plain text box. Digits and Letter rows get the same box with a limit on what can be
// typed.
QWidget* makeControl(const PositionRow& row, QWidget* parent)
{
    switch (row.kind) {
    case Kind::Option: {
        auto* op = new OpKey(row.name, parent, 0);
        for (const QString& c : row.choices)
            op->addOption(c);
        op->setFlat(true);
        return op;
    }
    case Kind::Check:
        return new ChkBox(row.name, parent, row.item);
    case Kind::Spin: {
        auto* sp = new Spin(row.name, parent);
        sp->setRange(row.spinMin(), row.spinMax());
        return sp;
    }
    case Kind::Code: {
        auto* code = new FGetKey(row.name, parent, QString());
        // The inner edit gets a name apart from the row's, so a search by row name is not answered
        // by the edit; lineOf goes from the code field to the edit.
        code->text1()->setObjectName(row.name + QStringLiteral("_text"));
        return code;
    }
    case Kind::Global:
        // The colour row's box is a bare QWidget that none of the casts in showValues and
        // takeValues match, so both pass it by.
        if (row.name == u"_xformrgb") {
            auto* box = new QWidget(parent);
            box->setObjectName(row.name);
            auto* lay = new QHBoxLayout(box);
            // A table may give the sample its own caption (spacing included).
            auto* sample = new SLabel(row.name + QStringLiteral("_sample"), box, row.choices.value(0, QStringLiteral(" 背   景 ")));
            sample->setAutoFillBackground(true);
            lay->addWidget(sample);
            lay->addWidget(new SCmdBtn(row.name + QStringLiteral("_button"), box, QStringLiteral("更改顏色")));
            return box;
        }
        break;
    default:
        break;
    }
    auto* box = new STextBox(row.name, parent);
    // The validator limits typing, not setText: with width 4 the user can enter at most four
    // digits, while a stored text with blanks in it can still be shown.
    if (row.kind == Kind::Digits)
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(row.width)), box));
    // This counts characters, not bytes, so a double-byte character still fits; entryProblem is
    // what refuses it.
    if (row.kind == Kind::Letter)
        box->setMaxLength(1);
    return box;
}

// Null means the control has no text line; showValues and takeValues then leave that row alone.
QLineEdit* lineOf(QWidget* w)
{
    if (auto* code = qobject_cast<FGetKey*>(w))
        return code->text1();
    return qobject_cast<QLineEdit*>(w);
}

} // namespace

namespace {

// A page being filled: rows go on lines of its grid, or of the grid of its
// current group box.
struct PageFill {
    QWidget* page = nullptr;
    QVBoxLayout* layout = nullptr;
    QGridLayout* grid = nullptr;
    QWidget* holder = nullptr;   // what the grid lays out
    // -1 means no line has been opened yet; the first row raises it to 0.
    int line = -1;
    int column = 0;
    // Caption of the row placed before, compared to leave out a repeated caption on a shared line.
    QString lastCaption;
};

} // namespace

// Works in two passes, so a row may stand in the table before the page row it belongs to. A row
// whose page number has no page row is left out.
void buildPages(StdPage& pages, const PositionTable& table, const QString& industryWord)
{
    while (pages.count() > 0)
        pages.removeTab(0);
    // The page rows give the tabs; every other row goes on the page of its
    // number, in table order.
    QHash<int, PageFill> fills;
    for (const PositionRow& row : table) {
        if (row.kind != Kind::Page)
            continue;
        auto* scroll = new framework::FittingScrollArea(&pages);
        PageFill f;
        f.page = new QWidget;
        f.page->setObjectName(QStringLiteral("page%1").arg(row.page));
        f.layout = new QVBoxLayout(f.page);
        f.grid = new QGridLayout;
        f.layout->addLayout(f.grid);
        f.holder = f.page;
        // The page was made without a parent; the scroll area takes ownership of it here.
        scroll->setWidget(f.page);
        scroll->setWidgetResizable(true);
        pages.addTab(scroll, captionOf(row, industryWord));
        fills.insert(row.page, f);
    }
    for (const PositionRow& row : table) {
        // The contains test must come before fills[row.page], which would otherwise insert an
        // empty PageFill with null pointers.
        if (row.kind == Kind::Page || !fills.contains(row.page))
            continue;
        PageFill& f = fills[row.page];
        const QString caption = captionOf(row, industryWord);
        if (row.kind == Kind::Group) {
            // From here the rows of this page go into the group's grid until another Group row
            // replaces it; nothing switches back to the page's own grid. The line count restarts
            // because the new grid is empty.
            auto* box = new QGroupBox(caption, f.page);
            box->setObjectName(row.name);
            f.grid = new QGridLayout(box);
            f.holder = box;
            f.layout->addWidget(box);
            f.line = -1;
            continue;
        }
        const bool joins = row.joinsLine && f.line >= 0;
        if (!joins) {
            ++f.line;
            f.column = 0;
        }
        if (row.kind == Kind::Heading || row.kind == Kind::Hint) {
            for (const QString& text : row.kind == Kind::Heading ? row.choices : QStringList{caption})
                f.grid->addWidget(new QLabel(text, f.holder), f.line, f.column++);
            f.lastCaption = caption;
            continue;
        }
        // A row on the line of its own series (the same caption) needs no
        // caption of its own; a check box carries its caption itself.
        auto* label = new QLabel(caption, f.holder);
        // applyVisibility looks the label up by this name to show or hide it with its control.
        label->setObjectName(row.name + QStringLiteral("_label"));
        // Two rows with the same caption, the second joining, give label, control, control in
        // columns 0, 1 and 2. A check box that opens a line starts in column 1, which keeps column
        // 0 for captions.
        if (row.kind == Kind::Check || (joins && caption == f.lastCaption)) {
            label->hide();
            if (!joins)
                f.column = 1;
        } else {
            f.grid->addWidget(label, f.line, f.column++);
        }
        f.grid->addWidget(makeControl(row, f.holder), f.line, f.column++);
        f.lastCaption = caption;
    }
    // The stretch takes up the spare height, so the lines stay together at the top of the page.
    for (PageFill& f : fills)
        f.layout->addStretch();
}

void showValues(QWidget& root, const PositionTable& table, const FormValues& values)
{
    for (const PositionRow& row : table) {
        if (row.name.isEmpty())
            continue;
        QWidget* w = root.findChild<QWidget*>(row.name);
        if (!w || !values.contains(row.name))
            continue;
        const QVariant v = values.value(row.name);
        // Options count from 1 and values from 0, so value 2 checks option 3.
        if (auto* op = qobject_cast<OpKey*>(w)) {
            // A stored digit beyond the options shows no option and stays as stored.
            for (int i = 1; i <= op->buttonCount(); ++i)
                op->option(i)->setChecked(i == v.toInt() + 1);
        } else if (auto* chk = qobject_cast<ChkBox*>(w)) {
            chk->setChecked(v.toBool());
        } else if (auto* sp = qobject_cast<Spin*>(w)) {
            sp->setValue(v.toInt());
        } else if (QLineEdit* e = lineOf(w)) {
            e->setText(v.toString());
        }
    }
    applyVisibility(root, table, values);
}

FormValues takeValues(const QWidget& root, const PositionTable& table, FormValues base)
{
    for (const PositionRow& row : table) {
        if (row.name.isEmpty())
            continue;
        QWidget* w = root.findChild<QWidget*>(row.name);
        if (!w)
            continue;
        // The reverse of showValues: option 3 checked gives 2. With no option checked nothing is
        // inserted, so a digit beyond the options survives if `base` holds it.
        if (auto* op = qobject_cast<OpKey*>(w)) {
            for (int i = 1; i <= op->buttonCount(); ++i)
                if (op->option(i)->isChecked())
                    base.insert(row.name, i - 1);
        } else if (auto* chk = qobject_cast<ChkBox*>(w)) {
            base.insert(row.name, chk->isChecked());
        } else if (auto* sp = qobject_cast<Spin*>(w)) {
            base.insert(row.name, sp->value());
        } else if (QLineEdit* e = lineOf(w)) {
            base.insert(row.name, e->text());
        }
    }
    return base;
}

void applyVisibility(QWidget& root, const PositionTable& table, const FormValues& values)
{
    for (const PositionRow& row : table) {
        if (row.name.isEmpty())
            continue;
        // These rows must stay untouched: setVisible(true) on their labels would bring out the
        // captions buildPages has hidden.
        if (row.show == ShowRule::Always)
            continue;
        const bool shown = isShown(row, values);
        if (QWidget* w = root.findChild<QWidget*>(row.name))
            w->setVisible(shown);
        if (QWidget* l = root.findChild<QWidget*>(row.name + QStringLiteral("_label")))
            l->setVisible(shown);
    }
}

} // namespace vn::settings
