#pragma once
// `addredit` ("全省地址維護處理"): keeps the address tree. The user picks a
// city and a district, loads one level into the work list, edits names, area
// codes and remarks, adds rows, ticks the rows to store and saves them in one
// transaction; from here the conversion and the import are opened.
//
// Level rule (load and save): a chosen district gives its roads (whether or
// not a city is chosen), a chosen city alone its districts, nothing chosen
// the cities and counties.

#include "framework/stdforms.h"
#include "settings/addresstree.h"

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace vn::core {
class WorkAreas;
}
namespace vn::framework {
class XBrowse;
}
namespace vn::store {
class Cursor;
}

namespace vn::settings {

struct AddressEditRow {
    AddressRow row;
    bool tick = false;
};

struct AddressLevelChoice {
    QString citySerial;
    QString districtSerial;
    QString parent() const;
};

// The stored rows of the chosen level, in serial order, unticked.
store::Result<QList<AddressEditRow>> loadAddressLevel(store::Store& st, const AddressLevelChoice& choice);

// Stores the ticked rows, in list order, in one transaction: a row whose
// serial is stored takes the list's name, area code and remark (whatever
// another station wrote there); any other becomes a new row under the level
// chosen now, with the next free serial of that level's range (cities
// 100001-199999, districts 200001-299999, roads 300001-999999) and the kind
// of the parent's last row. A full range fails and nothing is stored.
store::Status saveAddressRows(store::Store& st, const AddressLevelChoice& choice, const QList<AddressEditRow>& rows);

class AddrEdit : public framework::StdForms {
    Q_OBJECT
public:
    explicit AddrEdit(framework::FormEnv& env);
    ~AddrEdit() override;
    QLineEdit* cityBox() const { return m_city; }
    QLineEdit* districtBox() const { return m_district; }
    framework::XBrowse* grid1() const { return m_grid; }
    // The work list: a scratch table of the six address fields, the tick
    // `tranmk` and the row's place `no`, dropped when the screen closes.
    store::Cursor* workList() const;
    QPushButton* saveButton() const { return m_save; }
    const AddressLevelChoice& choice() const { return m_choice; }

    void chooseCity();
    void chooseDistrict();
    void loadLevel();
    bool save();
    void importTree();
    void convertFile();

    // The work list as the grid holds it, and back.
    QList<AddressEditRow> rows() const;
    void setRows(const QList<AddressEditRow>& rows);
    // The row buttons (the grid's own).
    void insertRow();
    void deleteRow();
    void copyRow();

    // Set to 1 by the import when it replaced the tree.
    int lnExitmark = 0;
    // Shows one level and answers the pick string; the registry's seekcity1 when unset.
    std::function<QString(const QList<AddressRow>& rows)> chooseRow;

protected:
    store::Status openData() override;
    void load() override;

private:
    QString pick(const QString& parent);
    AddressLevelChoice m_choice;
    QLineEdit* m_city;
    QLineEdit* m_district;
    framework::XBrowse* m_grid;
    QPushButton* m_save;
    std::unique_ptr<core::WorkAreas> m_areas;
    QString m_work;   // the scratch table's alias
};

} // namespace vn::settings
