#pragma once
// Small parts the trade area's dialogs share: the OK and cancel buttons
// under a dialog, and Enter on a list's first column picking its row.

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

#include "store/texts.h"

namespace vn::trade {

// "確定" (okbtn) and "取消" (cancelbtn) in a row at the end of `layout`.
inline std::pair<QPushButton*, QPushButton*> addOkCancel(QWidget* parent, QBoxLayout* layout, bool english)
{
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(store::uiText(english, "確定", "OK"), parent);
    okButton->setObjectName(QStringLiteral("okbtn"));
    auto* cancelButton = new QPushButton(store::uiText(english, "取消", "Cancel"), parent);
    cancelButton->setObjectName(QStringLiteral("cancelbtn"));
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    return {okButton, cancelButton};
}

// Whether `e` is Enter on the first column of `list` (its watcher then picks the current row).
inline bool enterOnFirstColumn(const QTableWidget* list, QObject* watched, QEvent* e)
{
    if (watched != list || e->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentColumn() == 0;
}

} // namespace vn::trade
