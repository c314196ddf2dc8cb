#pragma once
// The page-range prompts and the ways their hosts read the answers.
//
// `getppage` answers in its host's lcPagescope: "ALL" (全部 confirmed), the
// range text as typed (頁數 confirmed), "NOPRT" (cancelled), or empty (the
// window closed by its close box). The preview window and the export dialog
// normalise the range; the print bar reads it itself (framework/prtseter.h).

#include "reporting/render.h"

#include <QDialog>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace vn::reporting {

class ReportSession;

// The preview's (and export dialog's) reading of a range text
// (framework::pageRange).
PageSpan normalisedRange(const QString& range);

// The preview toolbar's reading of the prompt's answer: nullopt for "NOPRT";
// every page for an empty answer or one without "-" ("ALL").
std::optional<PageSpan> previewPages(const QString& lcPagescope);

// getpageno's check: a to-page below the from-page is shown to the user and
// the two are swapped.
QPair<int, int> normalisePageNumbers(ReportSession& s, int from, int to);

// The page-range prompt `getppage`: 全部 or 頁數 with a range, confirm and cancel.
class GetPPage : public QWidget {
    Q_OBJECT
public:
    explicit GetPPage(QWidget* parent = nullptr);

    QRadioButton* allOption() const { return m_all; }
    QRadioButton* rangeOption() const { return m_range; }
    QLineEdit* rangeField() const { return m_text; }
    void confirm();  // Command1 確定列印
    void cancel();   // Command2 取消列印
    // The answer; a null QString until a button was pressed.
    const QString& lcPagescope() const { return m_scope; }

Q_SIGNALS:
    void answered();

private:
    QRadioButton* m_all;
    QRadioButton* m_range;
    QLineEdit* m_text;
    QString m_scope;
};

// The hosts' window around the prompt: plain, centred, fixed, the caption the
// host gives.
class PageScopeDialog : public QDialog {
    Q_OBJECT
public:
    PageScopeDialog(const QString& caption, QWidget* parent = nullptr);
    GetPPage* prompt() const { return m_prompt; }
    // The answer as the host reads it: empty when closed by the close box.
    QString lcPagescope() const { return m_prompt->lcPagescope().isNull() ? QString() : m_prompt->lcPagescope(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    GetPPage* m_prompt;
};

// The older routine's window: total pages and a from-page and a to-page.
class PageNumberDialog : public QDialog {
    Q_OBJECT
public:
    PageNumberDialog(int total, bool english, QWidget* parent = nullptr);
    int fromPage() const;
    int toPage() const;

private:
    QSpinBox* m_from;
    QSpinBox* m_to;
};

} // namespace vn::reporting
