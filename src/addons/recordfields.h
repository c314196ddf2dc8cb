#pragma once
// The pieces the add-ons' record forms build their field tables from: a
// memo under its caption, a date box with its calendar button, and the
// field a focus-in event enters.

#include <QHash>
#include <QString>
#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace vn::addons {

// `memo` with `caption` above it, so the text gets the row's width;
// `spacing` between the two (-1: the style's).
QWidget* captionAbove(QWidget* parent, const QString& caption, QWidget* memo, int spacing = -1);

// `box` in a row of its own; with a `click`, a "..." calendar button named
// "cale_<name>" follows it and calls `click`.
QWidget* withCalendar(QWidget* parent, QWidget* box, const QString& name, const std::function<void()>& click);

// On a focus-in of one of `fields`, calls `entered` with its name.
void enterFocusedField(const QObject* watched, const QEvent* e, const QHash<QString, QWidget*>& fields,
                       const std::function<void(const QString&)>& entered);

} // namespace vn::addons
