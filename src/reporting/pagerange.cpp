/*
 * Asks the user which pages to print and turns the answers into page spans. GetPPage keeps its
 * answer as text and signals once it is set; PageScopeDialog closes on that signal whichever
 * button caused it, so a caller learns of a cancel from the text, not from the dialog's result.
 * previewPages and normalisedRange turn such a text into a PageSpan through the framework's
 * readers. PageNumberDialog stands apart: it hands out two numbers unchecked, and
 * normalisePageNumbers puts such a pair in order.
 */
#include "reporting/pagerange.h"

#include "framework/prtseter.h"
#include "reporting/reportsession.h"
#include "store/texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vn::reporting {

PageSpan normalisedRange(const QString& range)
{
    const auto [first, last] = framework::pageRange(range);
    return PageSpan{first, last};
}

std::optional<PageSpan> previewPages(const QString& scope)
{
    // The preview reads the answer as the print bar does.
    const auto pages = framework::printPages(scope);
    if (!pages)
        return std::nullopt;
    return PageSpan{pages->first, pages->second};
}

QPair<int, int> normalisePageNumbers(ReportSession& s, int from, int to)
{
    // Equal numbers pass as a one-page range. The message is built before the swap, so it names
    // `to` first: from 9 and to 3 is announced as 3 to 9 and returned as {3, 9}.
    if (to < from) {
        s.msgbox(QStringLiteral("S")
                 + store::uiText(s.globals().english(), "頁數起迄輸入錯誤,電腦自動調整為從",
                                 "page number input error,computer automatically replace from")
                 + QString::number(to).rightJustified(5) + store::uiText(s.globals().english(), " 至 ", " to ")
                 + QString::number(from).rightJustified(5));
        std::swap(from, to);
    }
    return {from, to};
}

GetPPage::GetPPage(QWidget* parent) : QWidget(parent)
{
    setFixedSize(240, 180);
    m_all = new QRadioButton(QStringLiteral("全部"), this);
    m_range = new QRadioButton(QStringLiteral("頁數"), this);
    m_all->setChecked(true);
    auto* label = new QLabel(QStringLiteral("請輸入頁數範圍   [例: 1-20]"), this);
    label->setWordWrap(true);
    m_text = new QLineEdit(QStringLiteral("           "), this);
    m_text->setEnabled(false);
    m_text->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]{0,5}-?[ 0-9]{0,5}")), m_text));
    auto* ok = new QPushButton(QStringLiteral("確定列印(&G)"), this);
    auto* no = new QPushButton(QStringLiteral("取消列印(&C)"), this);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setObjectName(QStringLiteral("Command1"));
    no->setObjectName(QStringLiteral("Command2"));
    m_text->setObjectName(QStringLiteral("Text1"));
    // Each switch to the range option puts the sample range back, replacing what was typed before;
    // switching away only disables the field and keeps its text.
    connect(m_range, &QRadioButton::toggled, this, [this](bool on) {
        m_text->setEnabled(on);
        if (on)
            m_text->setText(QStringLiteral("    1-100"));
    });
    connect(ok, &QPushButton::clicked, this, &GetPPage::confirm);
    connect(no, &QPushButton::clicked, this, &GetPPage::cancel);
    connect(m_text, &QLineEdit::returnPressed, this, &GetPPage::confirm);

    auto* lay = new QVBoxLayout(this);
    auto* options = new QHBoxLayout;
    options->addWidget(m_all);
    options->addWidget(m_range);
    lay->addLayout(options);
    lay->addWidget(label);
    lay->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(no);
    lay->addLayout(buttons);
}

void GetPPage::confirm()
{
    // Set before the signal, because the host's dialog closes on it and the answer is read
    // afterwards. The sample "    1-100" becomes "1-100".
    m_scope = m_all->isChecked() ? QStringLiteral("ALL") : m_text->text().trimmed();
    Q_EMIT answered();
}

void GetPPage::cancel()
{
    m_scope = QStringLiteral("NOPRT");
    Q_EMIT answered();
}

PageScopeDialog::PageScopeDialog(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    m_prompt = new GetPPage(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_prompt);
    // The prompt has fixed its own size by now, so the window can take it over without waiting for
    // the layout.
    setFixedSize(m_prompt->size());
    connect(m_prompt, &GetPPage::answered, this, &QDialog::accept);
}

void PageScopeDialog::keyPressEvent(QKeyEvent* e)
{
    // Esc is the prompt's cancel button; only the close box leaves no answer.
    if (e->key() == Qt::Key_Escape) {
        // cancel() stores "NOPRT" and closes the dialog through answered(). Passing Esc on to
        // QDialog would reject the dialog and leave the answer null, as if the close box had been
        // used.
        m_prompt->cancel();
        return;
    }
    QDialog::keyPressEvent(e);
}

PageNumberDialog::PageNumberDialog(int total, bool english, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(store::uiText(english, "列印頁數選擇視窗", "Print pages to select"));
    QFont f(QStringLiteral("Noto Serif CJK TC"), 12);
    setFont(f);
    m_from = new QSpinBox(this);
    m_to = new QSpinBox(this);
    // The range has to be set before the values: a spin box stops at 99 by default, so a total of
    // 250 would be cut to 99. Totals above 9999 still show in full in the label, but the to-page
    // box holds 9999.
    for (QSpinBox* b : {m_from, m_to})
        b->setRange(0, 9999);
    m_from->setValue(1);
    m_to->setValue(total);
    auto* lay = new QHBoxLayout(this);
    lay->addWidget(new QLabel(store::uiText(english, "總頁數:", "Total pages:") + QString::number(total), this));
    lay->addWidget(new QLabel(store::uiText(english, "列印頁數:從", "Print page:From"), this));
    lay->addWidget(m_from);
    lay->addWidget(new QLabel(store::uiText(english, " 至", " to"), this));
    lay->addWidget(m_to);
    auto* ok = new QPushButton(store::uiText(english, "確定", "OK"), this);
    ok->setDefault(true);
    lay->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int PageNumberDialog::fromPage() const { return m_from->value(); }
int PageNumberDialog::toPage() const { return m_to->value(); }

} // namespace vn::reporting
