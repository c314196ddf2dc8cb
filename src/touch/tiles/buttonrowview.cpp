/*
 * Builds a grid of buttons once, in the constructor, and repaints those same buttons from a
 * ButtonRow at each show(). The number of places and columns is fixed from then on; show() changes
 * only names, texts, faces and visibility. Touches leave as signals with a button number from 1,
 * the pager's as signals without one. The row itself is only read here, so a touch changes nothing
 * on the screen until show() is called again.
 */
#include "touch/tiles/buttonrowview.h"

#include "touch/fingerrules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace vn::touch {

// At least one column, because build() divides by m_columns. build() must come before show(),
// which writes to the buttons and the pager made there.
ButtonRowView::ButtonRowView(const ButtonRow& row, int columns, QWidget* parent)
    : QWidget(parent), m_columns(qMax(1, columns))
{
    setObjectName(QString::fromLatin1(rowNames(row.role).container));
    build(row.n());
    show(row);
}

void ButtonRowView::build(int n)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= n; ++i) {
        auto* b = new QPushButton(this);
        // A short page keeps the places of the buttons it does not show.
        QSizePolicy keep(QSizePolicy::Expanding, QSizePolicy::Expanding);
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
        // The number belongs to the place, not to the record shown on it. A tap sends
        // captionTouched first, on the press, and touched only when the button is released as a
        // click.
        connect(b, &QPushButton::clicked, this, [this, i] { Q_EMIT touched(i); });
        connect(b, &QPushButton::pressed, this, [this, i] { Q_EMIT captionTouched(i); });
        m_buttons << b;
        // With 7 columns, button 8 goes to line (8 - 1) / 7 = 1, column (8 - 1) % 7 = 0.
        m_grid->addWidget(b, (i - 1) / m_columns, (i - 1) % m_columns);
    }
    // The pager takes the row's last place, over its last button.
    m_pager = new QWidget(this);
    m_pager->setObjectName(QStringLiteral("point1"));
    auto* h = new QHBoxLayout(m_pager);
    h->setContentsMargins(0, 0, 0, 0);
    m_back = new QPushButton(QStringLiteral("上頁"), m_pager);
    m_back->setObjectName(QStringLiteral("backbtn"));
    m_next = new QPushButton(QStringLiteral("下頁"), m_pager);
    m_next->setObjectName(QStringLiteral("nextbtn"));
    for (QPushButton* b : {m_back, m_next})
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    h->addWidget(m_back);
    h->addWidget(m_next);
    connect(m_back, &QPushButton::clicked, this, &ButtonRowView::pageBack);
    connect(m_next, &QPushButton::clicked, this, &ButtonRowView::pageForward);
    // Without buttons there is no last place: n - 1 would give a negative cell. The pager is still
    // created, since show() sets its visibility in every case.
    if (n > 0)
        m_grid->addWidget(m_pager, (n - 1) / m_columns, (n - 1) % m_columns);
    for (int c = 0; c < m_columns; ++c)
        m_grid->setColumnStretch(c, 1);
    for (int r = 0; n > 0 && r <= (n - 1) / m_columns; ++r)
        m_grid->setRowStretch(r, 1);
    fingerFriendly(this);
}

void ButtonRowView::show(const ButtonRow& row)
{
    const QString prefix = QString::fromLatin1(rowNames(row.role).prefix);
    // Stops at the smaller of the grid built and the row given, so neither is read past its end.
    for (int i = 1; i <= m_buttons.size() && i <= row.n(); ++i) {
        const RowButton& rb = row.at(i);
        QPushButton* b = m_buttons[i - 1];
        b->setObjectName(prefix + QString::number(i));
        // The pager stands over the last place while it shows.
        b->setVisible(rb.visible && !(i == row.n() && row.pager.visible));
        // The parts are joined in a fixed order. Caption A with price text +5, note X2 and pselect
        // set gives "✔ A", then "+5 X2" on the second line; an image mark would stand before the
        // ✔.
        QString text = rb.caption;
        if (!rb.priceText.isEmpty())
            text += u'\n' + rb.priceText;
        if (!rb.noteText.isEmpty())
            text += u' ' + rb.noteText;
        if (rb.checked || rb.pselect)
            text = QStringLiteral("✔ ") + text;
        if (rb.imageShown)
            text = QStringLiteral("▣ ") + text;
        b->setText(text);
        // Starts from the widget's own font each time, so a family or size from an earlier page
        // does not stay on the button.
        QFont f = font();
        if (!rb.font.name.isEmpty())
            f.setFamily(rb.font.name);
        if (rb.font.size > 0)
            f.setPointSize(rb.font.size);
        f.setBold(rb.font.bold || rb.pselect);
        b->setFont(f);
        // A back colour of 0 counts as not set and is painted white; a caption colour of 0 is used
        // as it is.
        const QColor back = colourOf(rb.backColour ? rb.backColour : colourNumber(255, 255, 255));
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:%3px %4 #666;}")
                             .arg(back.name(), colourOf(rb.captionColour).name())
                             .arg(rb.pselect ? 3 : 1)
                             .arg(rb.sunken ? QStringLiteral("inset") : QStringLiteral("solid")));
    }
    m_pager->setVisible(row.pager.visible);
}

} // namespace vn::touch
