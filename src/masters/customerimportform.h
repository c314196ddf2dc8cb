#pragma once
// The import screen `ctmin` ("客戶基本資料匯入"): file kind, file name with
// a browse button, the mode for customers on file and the column map of 20
// slots. Every action is a call of customerimport.h; the screen only shows.

#include "framework/stdforms.h"
#include "masters/customerimport.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::framework {
class OpKey;
}

namespace vn::masters {

class CustomerImportForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CustomerImportForm(framework::FormEnv& env);

    framework::OpKey* kindGroup() const { return m_kind; }
    framework::OpKey* modeGroup() const { return m_mode; }
    QLineEdit* fileName() const { return m_file; }
    QLineEdit* slotName(int slot) const { return m_slots[slot - 1].name; }   // 1..20
    QString slotType(int slot) const;
    QPushButton* importButton() const { return m_import; }

    // Leaving a slot's name box; false (and the message shown) when refused.
    bool acceptSlot(int slot);
    void browse();
    // "匯入": the run with a progress window that can cancel it.
    store::Result<ImportOutcome> runImport();
    ImportRequest request() const;

private:
    struct SlotRow {
        QLineEdit* name = nullptr;
        QLabel* type = nullptr;
        QLabel* length = nullptr;
        QLabel* decimals = nullptr;
    };
    void show(int slot, const ImportSlot& s);
    framework::OpKey* m_kind;
    framework::OpKey* m_mode;
    QLineEdit* m_file;
    QPushButton* m_import;
    std::array<SlotRow, kImportSlots> m_slots;
};

} // namespace vn::masters
