#pragma once
// `course` ("療程基本資料管理系統", by the industry word): the course master
// over its table-buffered cursor `course_v`, with the document toolbar and
// the navigator. New previews a serial code (2:365 "0") that Save takes;
// Save refuses a blank code or goods code, and for a new course asks
// whether to copy it into the goods master, inside the save's transaction.
// "轉貨品" copies the values on screen at once. A course still named by
// orders, services, packages or bookings is not deleted.
//
// `moreprice` ("服務獎金輸入視窗"): the ten service bonuses of the course on
// screen, edited in the course's own buffer while the course is added or
// edited; its one button closes it, the course's save and undo decide.

#include "courses/catalogue.h"
#include "framework/stdforms.h"

#include <QHash>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class Combo;
class FPointer;
}

namespace vn::courses {

class CourseForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CourseForm(framework::FormEnv& env);
    store::Cursor* course() const;
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    QLabel* label(const QString& name) const { return m_labels.value(name); }
    QCheckBox* goodsKind() const { return m_goodsKind; }
    QLineEdit* kindName() const { return m_kindName; }

    // The code the query window and the browse list hand back.
    QString cCono;
    // 1 after New, 3 after Edit: whether Save asks about the goods record.
    int nPcondflag = 0;

    // Goes to the course `code`, or to the first course when there is none.
    void locate(const QString& code);
    // The buttons, callable without a click.
    void queryClick();
    void browseClick();
    bool toGoodsClick();          // "轉貨品"
    void bonusClick();            // "..." beside 服務獎金
    void calendarClick(const QString& field);
    void showKindName();
    // The picture zoomed in `goodspg` (double-click on the photo, or its button).
    void zoomClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    void build();
    void applyCaptions();
    bool prepareSave();
    bool editing() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }

    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QLabel*> m_labels;
    QCheckBox* m_goodsKind = nullptr;
    QLineEdit* m_kindName = nullptr;
    framework::Combo* m_kind = nullptr;
    // The values a save copies into the goods master, when it was asked to.
    std::optional<CourseGoods> m_copyAtSave;
    std::optional<GoodsCopied> m_copiedAtSave;
};

class MorePrice : public framework::StdForms {
    Q_OBJECT
public:
    explicit MorePrice(framework::FormEnv& env);
    QLineEdit* bonus(int slot) const { return m_fields.value(slot - 1); }   // 1..10
    QLabel* percent(int slot) const { return m_percent.value(slot - 1); }
    // Takes a typed value into the course's buffer (modes 1 and 3 only).
    bool setBonus(int slot, const QString& text);
    void closeClick();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void showValues();
    QList<QLineEdit*> m_fields;
    QList<QLabel*> m_percent;
    store::Cursor* m_course = nullptr;
    int m_callerMode = 2;
};

} // namespace vn::courses
