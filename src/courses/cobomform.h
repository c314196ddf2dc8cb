#pragma once
// `cobom` ("套裝療程建立系統", by the industry word): a package's header
// (`cobom_v`, row-buffered) and its component courses (`cobitem_v`,
// table-buffered) in a grid with the mask 1, 2, 4, 6. The package code must
// be a course with the package mark that heads no package yet. Save drops
// lines without a course or with quantity 0, stamps and renumbers the rest,
// and gives new lines their serials from the stored counter inside the
// save's transaction. "覆製" replaces the lines with another package's
// (nothing is written until Save; Undo brings the old lines back).

#include "framework/stdforms.h"

#include <QHash>

class QLineEdit;
class QPushButton;

namespace vn::framework {
class CmdMenu;
class FGetKey;
class FPointer;
class XBrowse;
}

namespace vn::courses {

class CobomForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CobomForm(framework::FormEnv& env);
    store::Cursor* header() const;
    store::Cursor* lines() const;
    framework::CmdMenu* cmdmenu() const { return m_cmd; }
    framework::FPointer* fpointer() const { return m_pointer; }
    framework::XBrowse* grid() const { return m_grid; }
    framework::FGetKey* code() const { return m_code; }
    QLineEdit* courseName() const { return m_name; }
    QLineEdit* courseUnit() const { return m_unit; }
    QPushButton* copyButton() const { return m_copy; }

    // The package code the query window, the browse list and the copy dialog hand back.
    QString cBcono;

    // Leaving the package code (adding): false, with the message shown and
    // the code cleared, when it is refused.
    bool codeLeft();
    void locate(const QString& code);
    void queryClick();
    void browseClick();
    // "覆製": false when nothing was copied (not adding or editing, cancelled, not on file).
    bool copyClick();
    // The grid's copy-row button: the copy takes a new serial at save.
    bool copyLine();
    // Fills the name and unit of the current line's course.
    void showLineCourse();
    QString courseKey(const QString& code);
    void showHeaderCourse();

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    void build();
    bool editing() const { return pcondflag == framework::ScreenMode::Adding || pcondflag == framework::ScreenMode::Editing; }

    framework::CmdMenu* m_cmd;
    framework::FPointer* m_pointer;
    framework::XBrowse* m_grid;
    framework::FGetKey* m_code;
    QLineEdit* m_name;
    QLineEdit* m_unit;
    QPushButton* m_copy;
};

} // namespace vn::courses
