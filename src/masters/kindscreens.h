#pragma once
// The code tables that customers and documents refer to, each one grid over
// the whole table on the code-table toolbar: customer kinds `ckind`,
// departments `dept` and projects `case`. A save refuses to delete or
// change a code that a stored record still carries, unless another row
// keeps that code. Customer kinds are written by row identity; a 項次 still
// 0 at save takes the row's place in the list.

#include "framework/stdforms.h"

namespace vn::framework {
class CmdMenu2;
class ScreenRegistry;
class XBrowse;
} // namespace vn::framework

namespace vn::masters {

struct CodeTableSpec {
    QString formName;       // "ckind"
    QString caption;
    QString view;           // "ckind_v"
    QString master;         // "st.ckind"
    QString keyField;       // "ckindno"
    QList<std::pair<QString, QString>> columns;   // field, heading
    bool adjustable = false;                      // the 調整 button
};

class CodeTableForm : public framework::StdForms {
    Q_OBJECT
public:
    CodeTableForm(framework::FormEnv& env, CodeTableSpec spec);
    const CodeTableSpec& spec() const { return m_spec; }
    store::Cursor* table() const;
    framework::CmdMenu2* cmdmenu() const { return m_cmdmenu; }
    framework::XBrowse* grid() const { return m_grid; }

    // The checks before the save writes: false refuses (the screen's own
    // message shown). Projects: the remark from the memo, the duplicate
    // codes; kinds: a 項次 still 0 takes its place.
    bool prepareSave();

protected:
    store::Status openData() override;

private:
    CodeTableSpec m_spec;
    framework::CmdMenu2* m_cmdmenu;
    framework::XBrowse* m_grid;
    QStringList m_leaving;
};

// The lowest code held by more than one row (trimmed; blank codes count
// too), or nothing when every code is unique.
std::optional<QString> duplicateCode(const store::Cursor& grid, const QString& keyField);

void registerKindScreens(framework::ScreenRegistry& registry);

} // namespace vn::masters
