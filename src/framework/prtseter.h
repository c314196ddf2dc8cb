#pragma once
// The print bar `prtseter` of the report windows (placed as `prtseter1` or
// `prtseter2`) and the range fields. The bar does not know the report: each
// output button calls the window's run action with an output mode (1
// printer, 2 preview, 3 convert, 6 export script) and a page range; 0 in a
// page means all pages.
//
// `pchoice_x` is a from-to value range (dates, numbers, texts), `pchoice_w`
// a from-to code range with lookup; both can start with the smallest and
// largest value on file. `pchoice_p` is the older output bar with an option
// group (printer, screen, file).

#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/rightbutton.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

namespace vn::framework {

class OpKey;

// The number a text begins with after leading blanks: its digits up to the
// first other character; 0 when there are none.
int leadingNumber(QStringView text);

// A range text "first-last" as every host reads it: split at the first "-";
// a first page of 0 is 1, a last page of 0 (or none) the first page, a
// reversed range is swapped.
QPair<int, int> pageRange(QStringView range);

// The page range a print-bar right-click prints: nullopt for "NOPRT"
// (nothing); (0, 0) for all pages ("ALL", empty, a text without "-");
// otherwise pageRange.
std::optional<QPair<int, int>> printPages(const QString& lcPagescope);

class PrtSeter : public QWidget {
    Q_OBJECT
public:
    explicit PrtSeter(StdForms& form, QWidget* parent = nullptr, const QString& name = QStringLiteral("prtseter1"));

    // runbtn.Click(lnPrint, lnBpageno, lnEpageno, lcXr2exp_prg): the report
    // window's action; the export script name is empty except for mode 6.
    std::function<void(int lnPrint, int lnBpageno, int lnEpageno, const QString& lcXr2exp_prg)> runbtn;
    // The program's own printer selection (setprinter), used when main
    // setting 85 is "1"; otherwise the platform's set-up dialog.
    std::function<void()> setprinter;
    QString scr_prg, export_prg, rpt_prg;

    RightButton* prtbtn() const { return m_b[0]; }
    RightButton* prvbtn() const { return m_b[1]; }
    RightButton* trsbtn() const { return m_b[2]; }
    RightButton* prtsetbtn() const { return m_b[3]; }
    RightButton* exportbtn() const { return m_b[4]; }
    RightButton* prgsetbtn() const { return m_b[5]; }
    RightButton* exitbtn() const { return m_b[6]; }
    QLabel* runboy() const { return m_runboy; }

    void prtClick();
    // Asks for a page range and prints it.
    void prtRightClick();
    void prvClick();
    void trsClick();
    void exportClick();
    void prtsetClick();
    void prtsetRightClick();
    void prgsetClick();
    void exitClick();

private:
    bool mayAct(RightButton* b) const;
    void run(RightButton* b, int mode, int from, int to, const QString& script = {});
    StdForms& m_form;
    std::array<RightButton*, 7> m_b{};
    QLabel* m_runboy;
};

// The two range containers: a caption, the begin field, "至", the end field.
// A right-click on either label or on the end field copies the begin value
// into the end field.
template <class Field>
class RangePair : public QWidget {
public:
    RangePair(const QString& name, QWidget* parent, const QString& caption) : QWidget(parent)
    {
        setObjectName(name);
        // A grid, so that boxes added below (belowFields) stand exactly
        // under the fields.
        auto* layout = m_grid = new QGridLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_l1 = new QLabel(caption, this);
        m_l1->setObjectName(QStringLiteral("slabel1"));
        m_begin = new Field(QStringLiteral("xbeginno"), this);
        m_l2 = new QLabel(QStringLiteral("至"), this);
        m_l2->setObjectName(QStringLiteral("slabel2"));
        m_end = new Field(QStringLiteral("xendno"), this);
        int column = 0;
        for (QWidget* w : {static_cast<QWidget*>(m_l1), static_cast<QWidget*>(m_begin), static_cast<QWidget*>(m_l2),
                           static_cast<QWidget*>(m_end)}) {
            layout->addWidget(w, 0, column++);
            if (w != m_begin)
                w->installEventFilter(this);
        }
    }
    // A row under the range: a caption and a box under each field (the
    // names of the codes typed); the boxes take the fields' widths.
    void belowFields(QWidget* beginCaption, QWidget* underBegin, QWidget* endCaption, QWidget* underEnd)
    {
        const int row = m_grid->rowCount();
        int column = 0;
        for (QWidget* w : {beginCaption, underBegin, endCaption, underEnd}) {
            if (w)
                m_grid->addWidget(w, row, column);
            ++column;
        }
    }
    QLabel* slabel1() const { return m_l1; }
    QLabel* slabel2() const { return m_l2; }
    Field* xbeginno() const { return m_begin; }
    Field* xendno() const { return m_end; }
    void copyBeginToEnd()
    {
        m_end->setText(m_begin->text());
        Q_EMIT m_end->textEdited(m_end->text());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::ContextMenu && watched != m_begin) {
            copyBeginToEnd();
            return true;
        }
        return QWidget::eventFilter(watched, e);
    }

private:
    QGridLayout* m_grid;
    QLabel* m_l1;
    QLabel* m_l2;
    Field* m_begin;
    Field* m_end;
};

// pchoice_x: "查詢範圍 從" … "至" …, two entry boxes (dates, numbers, texts).
class PChoiceX : public RangePair<STextBox> {
public:
    PChoiceX(const QString& name, QWidget* parent) : RangePair(name, parent, QStringLiteral("查詢範圍 從")) {}
    // The prefill of both fields from their pdispvalue (run at start).
    void prefill();
};

// pchoice_w: "查詢代號 從" … "至" …, two lookup fields.
class PChoiceW : public RangePair<BGetKey> {
public:
    PChoiceW(const QString& name, QWidget* parent) : RangePair(name, parent, QStringLiteral("查詢代號 從")) {}
    void prefill();
};

// The rights of a print window opened by a form's print button, from that
// form's right text: every output button (positions 2 to 6) needs the
// form's print right (6), the adjust button (7) its adjust right (7).
QString printWindowRights(const QString& formRights);

// The smallest (1) or largest (2) value of a field over a table; invalid
// when the table has no rows or does not have the field.
QVariant rangeValue(store::Store& st, const QString& table, const QString& field, int which);

// pchoice_p: the older output bar: option group 印表機 / 螢光幕 / 檔  案.
class PChoiceP : public QWidget {
    Q_OBJECT
public:
    PChoiceP(StdForms& form, const QString& name, QWidget* parent);
    OpKey* devset() const { return m_devset; }
    QPushButton* goprnbtn() const { return m_go; }
    std::function<void(int device)> goprn;   // the screen's action
    std::function<void()> setprinter;
    void prnsetClick();
    void exitClick();

private:
    StdForms& m_form;
    OpKey* m_devset;
    QPushButton* m_go;
};

} // namespace vn::framework
